// Compiles a bank file at build time: parses and checks the JSON file with
// the program's own strict reader, then writes the compiled form the program
// carries (see bank/bankfile.h). A faulty bank stops the build here, with the
// file and record named.
//   bankcompile BANK.json OUT.cbor

#include "bank/bankfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: bankcompile BANK.json OUT.cbor\n");
        return 2;
    }
    QFile in(args[1]);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bankcompile: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    const QString name = QFileInfo(args[1]).fileName();
    QString error;
    const auto bank = kz::parseBank(in.readAll(), name, &error);
    if (!bank) {
        std::fprintf(stderr, "bankcompile: %s\n", qPrintable(error));
        return 1;
    }
    const QByteArray compiled = kz::compileBank(*bank);
    // The compiled form must read back as the very bank it was made from.
    const auto back = kz::readCompiledBank(compiled, name, &error);
    if (!back || !(*back == *bank)) {
        std::fprintf(stderr, "bankcompile: %s does not read back whole\n", qPrintable(name));
        return 1;
    }
    QSaveFile out(args[2]);
    if (!out.open(QIODevice::WriteOnly) || out.write(compiled) != compiled.size() || !out.commit()) {
        std::fprintf(stderr, "bankcompile: cannot write %s\n", qPrintable(args[2]));
        return 1;
    }
    return 0;
}
