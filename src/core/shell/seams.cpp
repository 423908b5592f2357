#include "seams.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>

namespace kz {

SystemRandom::SystemRandom()
{
    reseedFromClock();
}

double SystemRandom::next()
{
    // 53 random bits scaled into [0, 1); never reaches 1.
    return static_cast<double>(m_engine() >> 11) * 0x1.0p-53;
}

void SystemRandom::reseedFromClock()
{
    // The clock alone repeats within a millisecond; mix in the system's entropy.
    m_engine.seed(static_cast<quint64>(QDateTime::currentMSecsSinceEpoch())
                  ^ QRandomGenerator::system()->generate64());
}

bool DetachedProcessStart::start(const QString &program, const QStringList &arguments,
                                 const QString &workingDirectory)
{
    return QProcess::startDetached(program, arguments, workingDirectory);
}

void QtAppControl::endProcess(int code)
{
    // Leaves every running event loop; queued as well, so a call made before
    // the main loop starts still ends the program once it does.
    QCoreApplication::exit(code);
    QMetaObject::invokeMethod(QCoreApplication::instance(), [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

}  // namespace kz
