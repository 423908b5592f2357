#pragma once

#include "study/progress.h"

#include <QDialog>
#include <array>
#include <functional>
#include <memory>

namespace Ui {
class StudyProgress;
}
class QLineSeries;

namespace kz {

class Program;

// History > Study Progress: the score of each test against a pass line,
// mastery per category, the reviews due over the next 14 days and the time
// per question, each as a chart and as a table (for the keyboard and for
// screen readers), and the answers exported as CSV.
class StudyProgress : public QDialog {
    Q_OBJECT
public:
    StudyProgress(Program &program, study::StudyRecord &record, const study::BankKey &key, QWidget *parent = nullptr);
    ~StudyProgress() override;

    void exportCsv();
    void setPassLine(int percent);
    const study::ProgressFigures &figures() const { return m_figures; }

    // Asks where the CSV goes (empty: not at all). The file dialog; tests put their own answer here.
    std::function<QString(QWidget *, const QString &proposed)> chooseExportFile;

private:
    void fillScoreTable();
    void fillMasteryTable();
    void fillDueTable();
    void fillTimeTable();
    void fillSummary();
    void buildChart(int tab);
    void buildScoreChart();
    void buildMasteryChart();
    void buildDueChart();
    void buildTimeChart();
    void updatePassLine();

    std::unique_ptr<Ui::StudyProgress> m_ui;
    Program &m_program;
    study::StudyRecord &m_record;
    study::BankKey m_key;
    study::ProgressFigures m_figures;
    QLineSeries *m_passSeries = nullptr;
    std::array<bool, 4> m_chartBuilt{};
};

}  // namespace kz
