// Question files of other platforms read as banks: what each kind of GIFT,
// Aiken and Moodle XML question becomes, which questions are skipped and why,
// the limits of a bank, and the messages for files that cannot be read.

#include "bank/import/bankconvert.h"
#include "bank/import/questionfile.h"
#include "doubles.h"

#include <QTemporaryDir>

using namespace kz;

namespace {
const QString kFixtures = QStringLiteral(KZ_SOURCE_DIR "/tests/bank/fixtures/questionfiles/");

ConvertedBank convertFixture(const QString &name)
{
    const qfile::ReadResult r = qfile::readQuestionFile(kFixtures + name);
    if (!r.file)
        qWarning("%s", qPrintable(r.error));
    return r.file ? convertQuestionFile(*r.file, QStringLiteral("fixture")) : ConvertedBank{};
}

ConvertedBank convertText(const QByteArray &bytes, const QString &fileName)
{
    const qfile::ReadResult r = qfile::readQuestionBytes(bytes, fileName);
    return r.file ? convertQuestionFile(*r.file, QStringLiteral("generated")) : ConvertedBank{};
}

QString categoryOf(const BankData &b, const BankQuestion &q)
{
    return q.category >= 1 && q.category <= b.categories.size() ? b.categories[q.category - 1].name : QString();
}

QStringList skippedLines(const ConvertedBank &c)
{
    QStringList l;
    for (const SkippedQuestion &s : c.skipped)
        l << QStringLiteral("%1 %2: %3").arg(s.line).arg(s.name, s.reason);
    return l;
}

void addQuestionColumns()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("qtype");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QList<int>>("correct");
    QTest::addColumn<QString>("explanation");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("clue");
    QTest::addColumn<QString>("name");
}
}  // namespace

class TestQuestionFiles : public QObject {
    Q_OBJECT
private slots:
    void questions_data()
    {
        addQuestionColumns();
        const QString gift = QStringLiteral("features.gift");
        const QString routing = QStringLiteral("Networking/Routing");
        const QString switching = QStringLiteral("Networking/Switching");
        const QString bgp = QStringLiteral("Networking/Routing/BGP");
        QTest::newRow("gift: one right answer, feedback per answer in a list")
            << gift << 0 << "single_answer" << "Which IP protocol number carries OSPF?" << QStringList{"6", "89", "17"}
            << QList<int>{2}
            << "<ul><li>6: that is TCP</li><li>89: right: OSPF runs directly over IP</li><li>17: that is UDP</li></ul>"
            << routing << "" << "";
        QTest::newRow("gift: weights %50% and %-50% make a multiple answer")
            << gift << 1 << "multi_answer" << "Which two protocols are link-state protocols?"
            << QStringList{"OSPF", "IS-IS", "RIP", "EIGRP"} << QList<int>{1, 2}
            << "Both OSPF and IS-IS flood link-state advertisements." << routing << "" << "";
        QTest::newRow("gift: escapes \\~ \\= \\# \\{ \\} \\: and \\n")
            << gift << 2 << "single_answer" << "In the notation a=b, what does {x} mean: a set<br>or a block?"
            << QStringList{"a set # of one element", "a block ~ of code"} << QList<int>{1} << "" << routing << "" << "";
        QTest::newRow("gift: true/false, feedback for the wrong and the right answer")
            << gift << 3 << "single_answer" << "The loopback address 127.0.0.1 leaves the host." << QStringList{"True", "False"}
            << QList<int>{2} << "<ul><li>True: No, it never leaves the host.</li><li>False: Right, it stays on the host.</li></ul>"
            << routing << "" << "";
        QTest::newRow("gift: short answer, every accepted answer")
            << gift << 4 << "fill_in_the_blank" << "Which command shows the MAC address table?"
            << QStringList{"show mac address-table", "show mac-address-table"} << QList<int>{1, 2} << "" << switching << "" << "";
        QTest::newRow("gift: missing word") << gift << 5 << "fill_in_the_blank"
                                            << "The default STP bridge priority is _____ on every switch."
                                            << QStringList{"32768", "32,768"} << QList<int>{1, 2} << "" << switching << "" << "";
        QTest::newRow("gift: answers over several lines")
            << gift << 6 << "multi_answer" << "Which statements about VLANs are true?"
            << QStringList{"A VLAN is one broadcast<br>domain.", "Trunks carry<br>several VLANs.", "VLANs need a router to exist."}
            << QList<int>{1, 2} << "" << switching << "" << "";
        QTest::newRow("gift: comment line inside a question")
            << gift << 7 << "single_answer" << "Which protocol uses TCP port 179?" << QStringList{"BGP", "OSPF", "RIP"}
            << QList<int>{1} << "" << switching << "" << "";
        QTest::newRow("gift: [html] text") << gift << 8 << "single_answer" << "Which layer does a <b>router</b> work at?"
                                           << QStringList{"Network", "Transport", "Physical"} << QList<int>{1} << "" << bgp << ""
                                           << "";
        QTest::newRow("gift: [markdown] text, [plain] answer")
            << gift << 9 << "single_answer" << "What does <strong>ARP</strong> resolve to a <code>MAC</code> address?"
            << QStringList{"an IPv4 address &lt;the next hop&gt;", "a host name"} << QList<int>{1} << "" << bgp << "" << "";
        QTest::newRow("gift: a long text keeps its name")
            << gift << 10 << "single_answer"
            << "Which BGP path attribute is compared first by the best-path selection of most router implementations, before the local preference?"
            << QStringList{"Weight", "MED", "Origin"} << QList<int>{1} << "" << bgp << "" << "BGP attribute";
        QTest::newRow("gift: %0% is a wrong answer") << gift << 11 << "single_answer"
                                                     << "Which share of the mark goes with an empty answer?"
                                                     << QStringList{"none", "half"} << QList<int>{1} << "" << bgp << "" << "";

        const QString aiken = QStringLiteral("basic.txt");
        QTest::newRow("aiken: options with dots") << aiken << 0 << "single_answer" << "Which device forwards frames by their MAC address?"
                                                  << QStringList{"Hub", "Switch", "Router", "Repeater"} << QList<int>{2} << ""
                                                  << "General" << "" << "";
        QTest::newRow("aiken: plain text is escaped, options with brackets")
            << aiken << 1 << "single_answer" << "What does &lt;DNS&gt; stand for &amp; do?"
            << QStringList{"Domain Name System", "Dynamic Naming Service"} << QList<int>{1} << "" << "General" << "" << "";
        QTest::newRow("aiken: a question over two lines")
            << aiken << 2 << "single_answer" << "Which layer of the OSI model is layer 3?<br>The answer is one word."
            << QStringList{"Network", "Transport"} << QList<int>{1} << "" << "General" << "" << "";
        QTest::newRow("aiken: answer letter in lower case") << aiken << 3 << "single_answer" << "Which protocol resolves host names?"
                                                            << QStringList{"ARP", "DNS", "DHCP"} << QList<int>{2} << "" << "General"
                                                            << "" << "";

        const QString xml = QStringLiteral("features.xml");
        const QString security = QStringLiteral("Default for Networking/Security");
        const QString passwords = QStringLiteral("Default for Networking/Security/Passwords");
        QTest::newRow("xml: CDATA, picture taken out of the text, feedback, hint")
            << xml << 0 << "single_answer" << "<p>Refer to the picture. Which device <b>filters</b> traffic between the zones?</p>"
            << QStringList{"Firewall", "Hub", "Repeater"} << QList<int>{1}
            << "A firewall sits <i>between</i> zones.<ul><li>Firewall: Right.</li><li>Hub: A hub repeats everything.</li></ul>"
            << security << "Think of a wall." << "";
        QTest::newRow("xml: single false with fractions, auto format")
            << xml << 1 << "multi_answer" << "Which two protocols encrypt their traffic?<br>Choose two."
            << QStringList{"SSH", "HTTPS", "Telnet"} << QList<int>{1, 2} << "" << security << "" << "";
        QTest::newRow("xml: true/false in any order, plain text")
            << xml << 2 << "single_answer"
            << "&quot;enable secret&quot; stores the password as a hash &amp; &quot;enable password&quot; does not."
            << QStringList{"True", "False"} << QList<int>{1}
            << "The secret is hashed.<ul><li>True: Yes.</li><li>False: It is hashed.</li></ul>" << passwords << "" << "";
        QTest::newRow("xml: short answer, answers with part of the mark accepted")
            << xml << 3 << "fill_in_the_blank" << "Type the command that encrypts all plain-text passwords."
            << QStringList{"service password-encryption", "service password encryption"} << QList<int>{1, 2} << "" << passwords << ""
            << "";
        QTest::newRow("xml: answers not shuffled, markdown")
            << xml << 4 << "no_reorder" << "Which of these is <strong>true</strong>?"
            << QStringList{"Only A", "Only B", "Both of the above"} << QList<int>{3} << "" << passwords << "" << "";
        QTest::newRow("xml: exhibit and picture taken out of the text")
            << xml << 5 << "single_answer"
            << "<p>Look at the routing table in the exhibit and at the picture. Which network is directly connected?</p>"
            << QStringList{"10.0.0.0/24", "0.0.0.0/0"} << QList<int>{1} << "" << passwords << "" << "Routing table";
        QTest::newRow("xml: a long text keeps its name")
            << xml << 6 << "single_answer"
            << "An extended access list that filters traffic from one host to one server should be placed as close as possible to which device, and why?"
            << QStringList{"The source, so unwanted traffic does not cross the network", "The destination"} << QList<int>{1} << ""
            << passwords << "" << "ACL placement";
    }
    void questions()
    {
        QFETCH(QString, file);
        QFETCH(int, index);
        const ConvertedBank c = convertFixture(file);
        QVERIFY(index < c.bank.questions.size());
        const BankQuestion &q = c.bank.questions[index];
        QTEST(q.qtype, "qtype");
        QTEST(q.question, "question");
        QTEST(q.answers, "answers");
        QTEST(q.correct, "correct");
        QTEST(q.explanation, "explanation");
        QTEST(categoryOf(c.bank, q), "category");
        QTEST(q.clue, "clue");
        QTEST(q.name, "name");
    }

    void skipped_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("kept");
        QTest::addColumn<QStringList>("skipped");
        QTest::newRow("gift") << "features.gift" << 12
                              << QStringList{"66 Match: matching questions cannot be held by a record",
                                             "68 Number: numerical questions cannot be held by a record",
                                             "70 Essay: essay questions cannot be held by a record",
                                             "72 : a description, not a question", "74 Seven: 7 answers; at most 6 fit"};
        QTest::newRow("aiken") << "basic.txt" << 4 << QStringList{"19 : 7 answers; at most 6 fit"};
        QTest::newRow("xml") << "features.xml" << 8
                             << QStringList{"100 Ports: matching questions cannot be held by a record",
                                            "106 Cloze: embedded-answer (cloze) questions cannot be held by a record",
                                            "111 Essay: essay questions cannot be held by a record",
                                            "116 About: a description, not a question",
                                            "121 Bits: numerical questions cannot be held by a record",
                                            "127 No right answer: no answer is right"};
    }
    void skipped()
    {
        QFETCH(QString, file);
        const ConvertedBank c = convertFixture(file);
        QTEST(int(c.bank.questions.size()), "kept");
        QCOMPARE(c.bank.question_count, int(c.bank.questions.size()));
        QTEST(skippedLines(c), "skipped");
    }

    // Embedded pictures become diagrams, text files exhibits; files with the
    // same name and other contents are told apart.
    void embeddedFiles()
    {
        const ConvertedBank c = convertFixture(QStringLiteral("features.xml"));
        QCOMPARE(c.bank.questions[0].diagrams, QStringList{"net_map.png"});
        QCOMPARE(c.bank.questions[5].diagrams, QStringList{"net_map_2.png"});
        QCOMPARE(c.bank.questions[5].exhibits, QStringList{"route.txt"});
        QStringList names;
        for (const qfile::File &f : c.files)
            names << f.name;
        QCOMPARE(names, (QStringList{"net_map.png", "route.txt", "net_map_2.png"}));
        QVERIFY(c.files[0].data.startsWith("\x89PNG"));
        QVERIFY(c.files[0].data != c.files[2].data);
        QCOMPARE(c.files[1].data, QByteArray("R1#show ip route\r\nC    10.0.0.0/24 is directly connected, Ethernet0\r\n"));
    }

    // A file name from another platform never leaves the bank's folder, and
    // inline references follow the name it gets.
    void embeddedFileNamesStayInTheFolder()
    {
        const QByteArray png = QByteArray("\x89PNG\r\n").toBase64();
        const QByteArray xml = "<quiz><question type=\"multichoice\"><questiontext format=\"html\"><text>"
                               "&lt;p&gt;Q&lt;/p&gt;&lt;img src=\"@@PLUGINFILE@@/..%2F..%2Fevil.png\"&gt;</text>"
                               "<file name=\"../../evil.png\" encoding=\"base64\">" + png + "</file>"
                               "</questiontext>"
                               "<generalfeedback format=\"html\"><text>see &lt;img src=\"@@PLUGINFILE@@/Question.gif\"&gt;</text>"
                               "<file name=\"Question.gif\" encoding=\"base64\">" + png + "</file></generalfeedback>"
                               "<answer fraction=\"100\"><text>a</text></answer><answer fraction=\"0\"><text>b</text></answer>"
                               "</question></quiz>";
        QByteArray four;
        for (int i = 0; i < 4; ++i)
            four += xml.mid(6, xml.size() - 13);
        const ConvertedBank c = convertText("<quiz>" + four + "</quiz>", QStringLiteral("f.xml"));
        QCOMPARE(c.bank.questions.size(), 4);
        const BankQuestion &q = c.bank.questions[0];
        QCOMPARE(q.diagrams, QStringList{"evil.png"});
        QCOMPARE(q.question, QStringLiteral("<p>Q</p>"));
        QCOMPARE(q.explanation, QStringLiteral("see <img src=\"Question_2.gif\">"));
        for (const qfile::File &f : c.files) {
            QVERIFY2(isSafeSlotValue(f.name), qPrintable(f.name));
            QVERIFY(!isReservedFileName(f.name));
        }
    }

    // Only pictures and text exhibits are kept in a bank's folder; a question bringing anything else is skipped.
    void embeddedFileOfAnotherKind()
    {
        const QByteArray data = QByteArray("[Desktop Entry]\nExec=sh\n").toBase64();
        QByteArray xml = "<quiz>";
        for (int i = 0; i < 5; ++i)
            xml += "<question type=\"multichoice\"><questiontext format=\"html\"><text>Q" + QByteArray::number(i) + "</text>"
                + (i == 0 ? "<file name=\"run.desktop\" encoding=\"base64\">" + data + "</file>" : QByteArray())
                + "</questiontext><answer fraction=\"100\"><text>a</text></answer><answer fraction=\"0\"><text>b</text></answer></question>";
        const ConvertedBank c = convertText(xml + "</quiz>", QStringLiteral("k.xml"));
        QCOMPARE(c.bank.questions.size(), 4);
        QCOMPARE(c.skipped.first().reason,
                 QStringLiteral("it embeds \"run.desktop\", a kind of file a bank does not keep (pictures and .txt exhibits only)"));
        QVERIFY(c.files.isEmpty());
    }

    // Our own fields ride in a comment; a slot naming a path outside the folder is refused.
    void extrasComment_data()
    {
        QTest::addColumn<QByteArray>("comment");
        QTest::addColumn<QString>("reason");
        QTest::newRow("fields") << QByteArray("// kavex-zerud: {\"reference\":\"https://example.org\",\"tutor\":\"t1\",\"clue\":\"c\",\"qtype\":\"no_reorder\",\"exhibits\":[\"\",\"lab\"]}")
                                << "";
        QTest::newRow("slot outside") << QByteArray("// kavex-zerud: {\"diagrams\":[\"../../etc/passwd\"]}")
                                      << "a diagram names a file outside the bank's folder or of a kind it does not keep";
        QTest::newRow("hidden exhibit") << QByteArray("// kavex-zerud: {\"exhibits\":[\".bashrc\"]}")
                                        << "an exhibit names a file outside the bank's folder or of a kind it does not keep";
        QTest::newRow("desktop file") << QByteArray("// kavex-zerud: {\"diagrams\":[\"run.desktop\"]}")
                                      << "a diagram names a file outside the bank's folder or of a kind it does not keep";
        QTest::newRow("not json") << QByteArray("// kavex-zerud: {reference") << "its kavex-zerud comment is not a valid field list";
    }
    void extrasComment()
    {
        QFETCH(QByteArray, comment);
        QFETCH(QString, reason);
        QByteArray gift;
        for (int i = 0; i < 4; ++i)
            gift += comment + "\nQ" + QByteArray::number(i) + " {=a ~b}\n\n";
        const ConvertedBank c = convertText(gift, QStringLiteral("x.gift"));
        if (reason.isEmpty()) {
            QCOMPARE(c.bank.questions.size(), 4);
            const BankQuestion &q = c.bank.questions[0];
            QCOMPARE(q.reference, QStringLiteral("https://example.org"));
            QCOMPARE(q.tutor, QStringLiteral("t1"));
            QCOMPARE(q.clue, QStringLiteral("c"));
            QCOMPARE(q.qtype, QStringLiteral("no_reorder"));
            QCOMPARE(q.exhibits, (QStringList{"", "lab"}));
        } else {
            QCOMPARE(c.bank.questions.size(), 0);
            QCOMPARE(c.skipped.size(), 4);
            QCOMPARE(c.skipped[0].reason, reason);
        }
    }

    // A short answer with the "*" wildcard cannot be judged by text and is skipped; "\*" is a plain star.
    void shortAnswerWildcard()
    {
        const ConvertedBank c = convertText("Q1 {=a*b}\n\nQ2 {=a\\\\*b}\n\nQ3 {=c}\n\nQ4 {=d}\n\nQ5 {=e}\n", QStringLiteral("w.gift"));
        QCOMPARE(skippedLines(c), QStringList{"1 : an accepted answer uses the * wildcard, which typed answers are not matched with"});
        QCOMPARE(c.bank.questions[0].answers, QStringList{"a*b"});
    }

    void categoriesAndQuestionsBeyondTheBankAreSkipped_data()
    {
        QTest::addColumn<int>("categories");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("keptCategories");
        QTest::addColumn<QString>("reason");
        QTest::newRow("152 categories") << 152 << 152 << 148 << 148
                                        << "its category \"c151\" would be one more than the 150 a bank holds";
        QTest::newRow("1002 questions") << 1 << 1002 << 1000 << 1 << "the bank is full: it holds 1000 questions";
        QTest::newRow("10 questions") << 1 << 10 << 8 << 1
                                      << "left out so the bank splits evenly into Quizzes A to D (a bank holds a multiple of 4 questions)";
    }
    void categoriesAndQuestionsBeyondTheBankAreSkipped()
    {
        QFETCH(int, categories);
        QFETCH(int, questions);
        QByteArray gift;
        for (int i = 1; i <= questions; ++i) {
            if (i <= categories)
                gift += "$CATEGORY: $course$/c" + QByteArray::number(i) + "\n\n";
            gift += "::n" + QByteArray::number(i) + "::Question " + QByteArray::number(i) + " {=yes ~no}\n\n";
        }
        const ConvertedBank c = convertText(gift, QStringLiteral("big.gift"));
        QTEST(int(c.bank.questions.size()), "kept");
        QTEST(int(c.bank.categories.size()), "keptCategories");
        QCOMPARE(c.skipped.size(), questions - int(c.bank.questions.size()));
        QFETCH(QString, reason);
        QVERIFY(std::any_of(c.skipped.begin(), c.skipped.end(), [&](const SkippedQuestion &s) { return s.reason == reason; }));
        QVERIFY(c.bank.categories.size() <= kMaxCategories);
        for (const BankQuestion &q : c.bank.questions)
            QVERIFY(q.category >= 1 && q.category <= c.bank.categories.size());
    }

    void categoryNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("course") << "$course$/Networking" << "Networking";
        QTest::newRow("top") << "$course$/top/Networking/OSPF" << "Networking/OSPF";
        QTest::newRow("system") << "$system$/top/A/B/C" << "A/B/C";
        QTest::newRow("slash in a name") << "$course$/TCP//IP/Ports" << "TCP/IP/Ports";
        QTest::newRow("no context") << "Plain" << "Plain";
        QTest::newRow("only top") << "$course$/top" << "";
        QTest::newRow("blanks") << " $course$/ A / B " << "A/B";
        QTest::newRow("doubled slash at the start of a name") << "$course$/top/// x/y" << "x/y";
    }
    void categoryNames()
    {
        QFETCH(QString, path);
        QTEST(qfile::categoryName(path), "name");
    }

    // Each reader names the file, the line and (where the format has one) the column, and what it expected.
    void errors_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");
        QTest::newRow("gift: answers not closed") << "bad.gift" << QByteArray("::Q::Text {=a ~b\n")
                                                  << "bad.gift: line 1, column 11: expected \"}\" to close the answers that start here";
        QTest::newRow("gift: name not closed") << "bad.gift" << QByteArray("// comment\n\n  ::Q Text {=a}\n")
                                               << "bad.gift: line 3, column 3: expected \"::\" to close the question name";
        QTest::newRow("gift: weight") << "bad.gift" << QByteArray("Q {\n  ~%abc%a\n  =b}\n")
                                      << "bad.gift: line 2, column 4: expected a weight from -100 to 100 between %-signs, such as %50% or %-25%";
        QTest::newRow("gift: brace in a text") << "bad.gift" << QByteArray("Q {=a {b} ~c}\n")
                                               << "bad.gift: line 1, column 7: expected \"}\" before another \"{\" (write \\{ for a brace in a text)";
        QTest::newRow("gift: empty answer") << "bad.gift" << QByteArray("Q {= ~b}\n")
                                            << "bad.gift: line 1, column 4: expected the text of the answer after \"=\"";
        QTest::newRow("gift: no answer mark") << "bad.gift" << QByteArray("Q {a =b}\n")
                                              << "bad.gift: line 1, column 4: expected \"=\" or \"~\" to start an answer, \"#\" to start a numerical answer, or T or F";
        QTest::newRow("gift: two questions without a blank line")
            << "bad.gift" << QByteArray("Q1 {=a ~b}\nQ2 {=c ~d}\n")
            << "bad.gift: line 2, column 4: expected one set of answers per question; leave a blank line between questions";
        QTest::newRow("aiken: no answer line") << "bad.aiken" << QByteArray("Q?\nA. a\nB. b\n\nANSWER C\n")
                                               << "bad.aiken: line 5, column 1: expected another option (\"C. ...\") or the \"ANSWER:\" line";
        QTest::newRow("aiken: file ends") << "bad.aiken" << QByteArray("Q?\nA. a\nB. b\n")
                                          << "bad.aiken: line 1: expected an \"ANSWER:\" line to end the question that starts here";
        QTest::newRow("aiken: unknown letter") << "bad.txt" << QByteArray("Q?\nA. a\nB. b\nANSWER: C\n")
                                               << "bad.txt: line 4, column 9: expected the letter of one of the options (A, B) after \"ANSWER:\"";
        QTest::newRow("xml: not well-formed") << "bad.xml" << QByteArray("<quiz>\n<question type=\"multichoice\">\n</quiz>\n")
                                              << "bad.xml: line 3, column 8: not well-formed XML: Opening and ending tag mismatch.";
        QTest::newRow("xml: other root") << "bad.xml" << QByteArray("<?xml version=\"1.0\"?>\n<questions/>\n")
                                         << "bad.xml: line 2, column 1: expected <quiz> as the outermost element, found <questions>";
        QTest::newRow("xml: doctype") << "bad.xml" << QByteArray("<!DOCTYPE quiz [<!ENTITY a \"aaaa\">]>\n<quiz/>\n")
                                      << "bad.xml: line 1, column 37: expected no DOCTYPE declaration; question files do not need one";
        QTest::newRow("xml: no type") << "bad.xml" << QByteArray("<quiz>\n  <question><name><text>n</text></name></question>\n</quiz>\n")
                                      << "bad.xml: line 2, column 3: expected a type attribute on <question>, such as type=\"multichoice\"";
        QTest::newRow("xml: no question text") << "bad.xml" << QByteArray("<quiz><question type=\"shortanswer\"/></quiz>")
                                               << "bad.xml: line 1, column 7: expected <questiontext> in this shortanswer question";
        QTest::newRow("xml: base64") << "bad.xml"
                                     << QByteArray("<quiz><question type=\"multichoice\"><questiontext><text>q</text>\n"
                                                   "<file name=\"a.png\" encoding=\"base64\">!!!</file></questiontext></question></quiz>")
                                     << "bad.xml: line 2, column 1: expected base64 data in the file \"a.png\"";
        QTest::newRow("xml: fraction") << "bad.xml"
                                       << QByteArray("<quiz><question type=\"multichoice\"><questiontext><text>q</text></questiontext>\n"
                                                     "<answer fraction=\"lots\"><text>a</text></answer></question></quiz>")
                                       << "bad.xml: line 2, column 1: expected a number from -100 to 100 in fraction=\"lots\"";
        QTest::newRow("not UTF-8") << "latin.gift" << QByteArray("// ok\nCaf\xe9 {=a ~b}\n")
                                   << "latin.gift: line 2, column 4: the file is not UTF-8 text (byte 0xe9 cannot stand here); save it as UTF-8 and open it again";
        QTest::newRow("not UTF-8, xml") << "latin.xml" << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<quiz>\xe9</quiz>")
                                        << "latin.xml: line 2, column 7: the file is not UTF-8 text (byte 0xe9 cannot stand here); save it as UTF-8 and open it again";
        QTest::newRow("NUL byte") << "nul.txt" << QByteArray("Q?\nA. a\0\nANSWER: A\n", 20)
                                  << "nul.txt: line 2, column 5: the file holds a NUL byte, so it is not a text file";
    }
    void errors()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        const qfile::ReadResult r = qfile::readQuestionBytes(content, file);
        QVERIFY(!r.file);
        QTEST(r.error, "error");
    }

    void fileThatCannotBeRead_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("error");
        QTest::newRow("huge") << "huge.gift" << qint64(65 * 1024 * 1024)
                              << "huge.gift: the file is 65.0 MB; question files larger than 64 MB are not read";
        QTest::newRow("missing") << "missing.gift" << qint64(-1) << "missing.gift: no such file";
        QTest::newRow("folder") << "folder.gift" << qint64(-2) << "folder.gift: not a regular file";
    }
    void fileThatCannotBeRead()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (size == -2) {
            QVERIFY(QDir().mkpath(path));
        } else if (size >= 0) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(size));  // sparse: no need to write 65 MB
        }
        const qfile::ReadResult r = qfile::readQuestionFile(path);
        QVERIFY(!r.file);
        QTEST(r.error, "error");
    }

    void formatDetection_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QString>("format");
        QTest::newRow("xml by name") << "q.xml" << QByteArray("Q {=a}") << "moodlexml";
        QTest::newRow("xml by content") << "q.txt" << QByteArray("\xEF\xBB\xBF  <?xml version=\"1.0\"?><quiz/>") << "moodlexml";
        QTest::newRow("gift by name") << "q.gift" << QByteArray("Q?\nA. a\nANSWER: A\n") << "gift";
        QTest::newRow("aiken by content") << "q.txt" << QByteArray("Q?\nA. a\nB. b\nANSWER: A\n") << "aiken";
        QTest::newRow("gift by content") << "q.txt" << QByteArray("Q? {=a ~b}\n") << "gift";
    }
    void formatDetection()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, head);
        QTEST(qfile::detectFormat(name, head), "format");
    }
};

KZ_TEST_MAIN(TestQuestionFiles)
#include "tst_questionfiles.moc"
