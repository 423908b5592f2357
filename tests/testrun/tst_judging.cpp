/*
 * Tests the judging helpers: the INI reader and writer, the check for a Success result file,
 * case-blind file lookup, grading of router tasks against the router's out.ini with feedback in
 * plain words, the wording of grading keys, the list of misplaced items from a task's result file,
 * the parsing of grading lines, and fill-in answers. Each test writes its input files into one
 * temporary folder that the test object owns, calls a judging function and compares the result,
 * mostly row by row from a data table.
 */
#include "coredoubles.h"
#include "shell/inifile.h"
#include "testrun/judging.h"

using namespace kz;

// Qt runs the private slots in the order they are declared, and every one shares m_dir, so a file
// left by one test can be seen by a later one.
class TestJudging : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Writes the bytes under `name` in the shared folder and returns the full path, which is what
    // the readers take.
    QString write(const QString &name, const QByteArray &text)
    {
        QFile f(m_dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return f.fileName();
    }

    // A router task of these grading lines, with `out` as the router's out.ini
    // (no file when empty).
    QuestionRecord routerTask(const QStringList &lines, const QByteArray &out)
    {
        // Removed first so that an out.ini written for an earlier row cannot stand in for a row
        // that expects no file.
        QFile::remove(m_dir.filePath(QStringLiteral("out.ini")));
        if (!out.isEmpty())
            write(QStringLiteral("out.ini"), out);
        QuestionRecord r;
        // Grading lines go into answers from index 1, so two lines fill answers[1] and answers[2].
        for (int i = 0; i < lines.size(); ++i)
            r.answers[i + 1] = lines[i];
        return r;
    }
    // The rows expect this path to reach the out.ini that routerTask writes into the shared
    // folder.
    QString outIni() const { return outIniPath(m_dir.path() + QStringLiteral("/")); }

private slots:
    void iniValue_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");  // "<file>" = the file name
        QTest::newRow("plain") << QByteArray("[Answer]\r\nresult=Success\r\n") << "Answer" << "result" << "Success";
        // Section and key match in any case, and blanks around the value are trimmed.
        QTest::newRow("any case") << QByteArray("[ANSWER]\nRESULT = Success \n") << "answer" << "Result" << "Success";
        QTest::newRow("missing key") << QByteArray("[Answer]\nother=1\n") << "Answer" << "result" << "<file>";
        QTest::newRow("key in other section") << QByteArray("[general]\nresult=Success\n") << "Answer" << "result" << "<file>";
        QTest::newRow("empty value") << QByteArray("[general]\nhostname=\n") << "general" << "hostname" << "";
        QTest::newRow("quoted") << QByteArray("[general]\nbanner=\"hello\"\n") << "general" << "banner" << "hello";
        QTest::newRow("first of two") << QByteArray("[general]\nx=1\nx=2\n") << "general" << "x" << "1";
        QTest::newRow("comment") << QByteArray("[general]\n;x=1\nx=2\n") << "general" << "x" << "2";
        // Values are cut to 59 characters: 80 letters come back as 59.
        QTest::newRow("cut at 59") << QByteArray("[g]\nk=") + QByteArray(80, 'a') + "\n" << "g" << "k" << QString(59, QLatin1Char('a'));
        // The twelve bytes end the value at the NUL, so "zz" is lost; 0x01 stays, and 0xff, not
        // valid UTF-8, becomes U+FFFD.
        QTest::newRow("binary") << QByteArray("[g]\nk=\x01\xff\x00zz\n", 12) << "g" << "k" << QString::fromUtf8("\x01\xef\xbf\xbd");
        // The value ends at a NUL, and only then are blanks trimmed.
        QTest::newRow("blank before a NUL") << QByteArray("[Answer]\nresult=Success \0junk\n", 30) << "Answer" << "result" << "Success";
        // Cutting at the NUL leaves "  Success  ", and trimming then gives "Success".
        QTest::newRow("blanks around a NUL") << QByteArray("[Answer]\nresult=  Success  \0\n", 29) << "Answer" << "result" << "Success";
    }
    void iniValue()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QString file = write(QStringLiteral("t.ini"), content);
        QCOMPARE(kz::iniValue(section, key, file), value == QLatin1String("<file>") ? file.left(59) : value);
    }

    // The 28 bytes keep the NUL and the CRLF, so the value is "Success " up to the NUL and still
    // counts.
    void resultFile_successBeforeANulCounts()
    {
        const QString file = write(QStringLiteral("nul.ini"), QByteArray("[Answer]\r\nresult=Success \0\r\n", 28));
        QVERIFY(resultFileSaysSuccess(file));
    }

    // The file-name reply for a missing file is not "Success", so a missing result file never
    // passes.
    void iniValue_missingFileGivesTheFileName()
    {
        const QString file = m_dir.filePath(QStringLiteral("none.ini"));
        QCOMPARE(kz::iniValue(QStringLiteral("Answer"), QStringLiteral("result"), file), file.left(59));
        QVERIFY(!resultFileSaysSuccess(file));
    }

    // Removed at the end so that a later case-blind lookup of out.ini in the same folder cannot
    // find this file.
    void findFile_ignoresCase()
    {
        const QString upper = write(QStringLiteral("OUT.ini"), "[Answer]\nresult=Success\n");
        QVERIFY(resultFileSaysSuccess(m_dir.filePath(QStringLiteral("out.ini"))));
        QCOMPARE(findFileIgnoringCase(m_dir.filePath(QStringLiteral("out.INI"))), upper);
        QFile::remove(upper);
    }

    // The writer puts CRLF after each line, writes sections in the given order, and turns a
    // newline inside a value into a blank.
    void writer_roundTripsThroughTheReader()
    {
        const QString file = m_dir.filePath(QStringLiteral("w.ini"));
        QVERIFY(writeIniFile(file, {{QStringLiteral("general"), {{QStringLiteral("hostname"), QStringLiteral("R1")},
                                                                 {QStringLiteral("e0_mask"), QStringLiteral("255.255.255.0")},
                                                                 {QStringLiteral("banner"), QStringLiteral("two\nlines")}}},
                                    {QStringLiteral("Answer"), {{QStringLiteral("result"), QStringLiteral("Failure")}}}}));
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        QCOMPARE(f.readAll(), QByteArray("[general]\r\nhostname=R1\r\ne0_mask=255.255.255.0\r\nbanner=two lines\r\n[Answer]\r\nresult=Failure\r\n"));
        QCOMPARE(kz::iniValue(QStringLiteral("general"), QStringLiteral("e0_mask"), file), QStringLiteral("255.255.255.0"));
        // Writing into a folder that does not exist reports failure.
        QVERIFY(!writeIniFile(m_dir.filePath(QStringLiteral("no/such/folder/x.ini")), {}));
    }

    // Both forms of grading line appear: "[key]value" and "key=value".
    void routerSim_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("out");  // empty: no out.ini
        QTest::addColumn<bool>("right");
        const QStringList lines = {"[hostname]R1", "e0_mask=255.255.255.0"};
        // " r1 " still matches R1, so the host name is compared ignoring case and surrounding
        // blanks.
        QTest::newRow("both match") << lines << QByteArray("[general]\nhostname= r1 \ne0_mask=255.255.255.0\n") << true;
        QTest::newRow("wrong mask") << lines << QByteArray("[general]\nhostname=R1\ne0_mask=255.255.0.0\n") << false;
        QTest::newRow("missing key") << lines << QByteArray("[general]\nhostname=R1\n") << false;
        // With grading lines but no out.ini, the task is wrong.
        QTest::newRow("no out.ini") << lines << QByteArray() << false;
        // With nothing to check, the task is right even without out.ini.
        QTest::newRow("no grading lines") << QStringList{} << QByteArray() << true;
        QTest::newRow("unchecked line") << QStringList{"just text"} << QByteArray() << true;
        // The parser keeps blanks around "=" (see the last gradingLine row), yet this row is
        // right, so the comparison must ignore them.
        QTest::newRow("equals with blanks") << QStringList{"  s0_clockrate = 64000"} << QByteArray("[general]\ns0_clockrate =64000\n") << true;
    }
    void routerSim()
    {
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, out);
        QFETCH(bool, right);
        QCOMPARE(routerSimIsRight(routerTask(lines, out), outIni()), right);
    }

    // Each grading line in plain words, right or wrong, with what the router had.
    void routerSimFeedback_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("out");  // empty: no out.ini
        QTest::addColumn<QStringList>("feedback");
        // The em dash separates what was expected from what the router had.
        const QString dash = QStringLiteral(" \u2014 ");
        const QStringList task = {"[hostname]Summit", "e0_ip=192.168.10.1", "saved=yes"};
        // Each checked line yields "Right:" or "Wrong:", the key in words and "is" the expected
        // value; a wrong line adds what was found, or "nothing" when the key is absent.
        QTest::newRow("one wrong, one missing")
            << task << QByteArray("[general]\nhostname=Router\ne0_ip=192.168.10.1\n")
            << QStringList{"Wrong: host name is Summit" + dash + "found Router", "Right: Ethernet0 IP address is 192.168.10.1",
                           "Wrong: configuration saved to NVRAM is yes" + dash + "found nothing"};
        QTest::newRow("all right, any case") << task << QByteArray("[general]\nhostname=summit\ne0_ip=192.168.10.1\nsaved=yes\n")
                                             << QStringList{"Right: host name is Summit", "Right: Ethernet0 IP address is 192.168.10.1",
                                                            "Right: configuration saved to NVRAM is yes"};
        QTest::newRow("no out.ini") << QStringList{"s0_clockrate=64000"} << QByteArray()
                                    << QStringList{"Wrong: Serial0 clock rate is 64000" + dash + "found nothing"};
        // An empty expected value reads as "not set", and any value found makes it wrong.
        QTest::newRow("expected empty, found a value") << QStringList{"e0_acl_in="} << QByteArray("[general]\ne0_acl_in=110\n")
                                                       << QStringList{"Wrong: Ethernet0 inbound access list is not set" + dash + "found 110"};
        QTest::newRow("expected empty and empty") << QStringList{"igrp_as="} << QByteArray("[general]\nigrp_as=\n")
                                                  << QStringList{"Right: IGRP autonomous system is not set"};
        // Lines that are not grading lines, the empty one included, add no feedback.
        QTest::newRow("unchecked lines say nothing") << QStringList{"just text", ""} << QByteArray() << QStringList{};
    }
    void routerSimFeedback()
    {
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, out);
        QFETCH(QStringList, feedback);
        const QuestionRecord r = routerTask(lines, out);
        QCOMPARE(kz::routerSimFeedback(r, outIni()), feedback);
        // The words and the verdict never disagree.
        const bool allRight = std::all_of(feedback.begin(), feedback.end(), [](const QString &l) { return l.startsWith(QLatin1String("Right")); });
        // For an empty feedback list all_of gives true, which matches the verdict of right for a
        // task with no checked lines.
        QCOMPARE(routerSimIsRight(r, outIni()), allRight);
    }

    // The rows show the rules: e and s plus a number name Ethernet and Serial interfaces, a
    // trailing number or "count" is worded, access lists, host entries and users have their own
    // phrasing, and unknown keys are split at underscores.
    void gradingKeyInWords_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("words");
        QTest::newRow("host name") << "hostname" << "host name";
        QTest::newRow("interface address") << "e1_ip" << "Ethernet1 IP address";
        QTest::newRow("serial protocol") << "s0_protocol" << "Serial0 line protocol";
        QTest::newRow("ppp authentication") << "s1_ppp_authentication" << "Serial1 PPP authentication";
        QTest::newRow("outbound list") << "s0_acl_out" << "Serial0 outbound access list";
        QTest::newRow("numbered network") << "rip_network_2" << "RIP network 2";
        QTest::newRow("count of a list") << "static_route_count" << "number of static routes";
        QTest::newRow("access list line") << "acl_110_3" << "access list 110 line 3";
        QTest::newRow("access list count") << "acl_15_count" << "number of lines in access list 15";
        QTest::newRow("host table") << "ip_host_anvil" << "host table entry anvil";
        QTest::newRow("user") << "username_crest" << "password of user crest";
        // An unknown setting still gets the interface named, followed by its own parts.
        QTest::newRow("unknown interface setting") << "e0_duplex_mode" << "Ethernet0 duplex mode";
        QTest::newRow("unknown key keeps its parts") << "ntp_server" << "ntp server";
        QTest::newRow("any case") << "HOSTNAME" << "host name";
    }
    void gradingKeyInWords()
    {
        QFETCH(QString, key);
        QFETCH(QString, words);
        QCOMPARE(kz::gradingKeyInWords(key), words);
    }

    void taskResultFeedback_data()
    {
        QTest::addColumn<QByteArray>("content");  // empty: no file
        QTest::addColumn<QStringList>("feedback");
        QTest::newRow("misplaced items") << QByteArray("[Answer]\r\nresult=Failure\r\nmisplaced=HTTP | Hop-count metric; 16 hops means unreachable\r\n")
                                         << QStringList{"Misplaced: HTTP", "Misplaced: Hop-count metric; 16 hops means unreachable"};
        // A 70-character item comes back whole, so this reader is not held to the 59-character cut
        // of iniValue.
        QTest::newRow("longer than the judging reader reads")
            << QByteArray("[Answer]\nresult=Failure\nmisplaced=") + QByteArray(70, 'x') + " | y\n"
            << QStringList{"Misplaced: " + QString(70, QLatin1Char('x')), "Misplaced: y"};
        QTest::newRow("success names none") << QByteArray("[Answer]\nresult=Success\n") << QStringList{};
        // A Failure with no misplaced key names nothing.
        QTest::newRow("failure of an older program") << QByteArray("[Answer]\nresult=Failure\n") << QStringList{};
        QTest::newRow("no file") << QByteArray() << QStringList{};
    }
    void taskResultFeedback()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, feedback);
        // Removed so that the "no file" row does not read the file of an earlier row.
        QFile::remove(m_dir.filePath(QStringLiteral("result.ini")));
        if (!content.isEmpty())
            write(QStringLiteral("result.ini"), content);
        QCOMPARE(kz::taskResultFeedback(m_dir.filePath(QStringLiteral("result.ini"))), feedback);
    }

    void gradingLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("brackets") << "[hostname]R1" << "hostname" << "R1";
        QTest::newRow("equals") << "e0_mask=255.255.255.0" << "e0_mask" << "255.255.255.0";
        QTest::newRow("leading blanks") << "  ab=cd" << "ab" << "cd";
        // Only leading blanks are dropped: the blanks on each side of "=" stay in the key and the
        // expected value.
        QTest::newRow("blank around equals") << "ab = cd " << "ab " << " cd";
    }
    void gradingLine()
    {
        QFETCH(QString, line);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QString k, e;
        QVERIFY(parseGradingLine(line, &k, &e));
        QCOMPARE(k, key);
        QCOMPARE(e, expected);
    }

    void fillIn_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("right");
        // Typed text is compared ignoring case and outer blanks, but inner blanks count, which is
        // why "OSPF area0" fails.
        QTest::newRow("spaced and mixed case") << "  Ospf Area 0" << true;
        QTest::newRow("missing blank") << "OSPF area0" << false;
        QTest::newRow("empty") << "" << false;
        // Matching any one of the answers is enough: "ospf" matches answers[1].
        QTest::newRow("first answer") << "ospf" << true;
        // An en dash in an answer also accepts a plain hyphen.
        QTest::newRow("hyphen for en dash") << "802.1q-trunk" << true;
    }
    void fillIn()
    {
        QFETCH(QString, typed);
        QFETCH(bool, right);
        // Only the type and the answers are set; nothing else in the record is used by these rows.
        QuestionRecord r;
        r.qtype = QStringLiteral("fill_in_the_blank");
        r.answers[1] = QStringLiteral("OSPF");
        r.answers[2] = QStringLiteral(" ospf area 0 ");
        r.answers[3] = QStringLiteral("802.1Q") + QChar(0x2013) + QStringLiteral("trunk");
        QCOMPARE(fillInIsRight(r, typed), right);
    }
};

// Runs without a widget application, so only QtCore doubles are needed; the moc include follows
// because the Q_OBJECT class is defined in this file.
QTEST_GUILESS_MAIN(TestJudging)
#include "tst_judging.moc"
