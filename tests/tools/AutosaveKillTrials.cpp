// corvane_killtrials: kill trials of the autosave in the running program,
// run on demand by scripts/killtest.sh (CORVANE_KILL_TRIALS=<count>, 200 by
// default; CORVANE_KILL_SEED to repeat a run), never by CTest. Each trial starts corvane
// with a group of 30 local pages that rewrite their address every 20 ms, so
// every autosave differs from the last, and kills it with SIGKILL at a random
// moment 1-4 s after it is ready. Afterwards autosave.sgp must be whole: 30
// served addresses, each ended by CR LF. Every 20th trial starts the plain
// program instead, answers Yes to the restore question and must find the 30
// pages open again.

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include "E2EProgram.h"
#include "EngineWait.h"
#include "TestHttpServer.h"

namespace {
constexpr int kPages = 30;
}

class AutosaveKillTrials : public QObject
{
    Q_OBJECT

    CTestHttpServer m_server;

    QString PageUrl(int i) const { return m_server.Url(QStringLiteral("/p%1.html").arg(i)); }
    QByteArray Group() const
    {
        QByteArray lines;
        for (int i = 0; i < kPages; ++i) {
            lines += PageUrl(i).toUtf8() + "\r\n";
        }
        return lines;
    }
    // What is wrong with the snapshot, or "" when it holds one served
    // address of each page, each ended by CR LF.
    QString CheckSnapshot(const QByteArray& bytes) const
    {
        if (!bytes.endsWith("\r\n")) {
            return QStringLiteral("no CR LF at the end");
        }
        const QStringList lines = QString::fromUtf8(bytes.chopped(2)).split(QStringLiteral("\r\n"));
        if (lines.size() != kPages) {
            return QStringLiteral("%1 lines").arg(lines.size());
        }
        QList<bool> seen(kPages, false);
        const QRegularExpression served(QRegularExpression::anchoredPattern(
            QRegularExpression::escape(m_server.Url(QStringLiteral("/p"))) +
            QStringLiteral("(\\d+)\\.html(\\?\\d+)?")));
        for (const QString& line : lines) {
            const QRegularExpressionMatch match = served.match(line);
            const int page = match.hasMatch() ? match.captured(1).toInt() : -1;
            if (page < 0 || page >= kPages || seen[page]) {
                return QStringLiteral("unexpected line %1").arg(line);
            }
            seen[page] = true;
        }
        return QString();
    }
    int ServedPagesOpen(const CE2EProgram& program) const
    {
        int count = 0;
        for (const CE2EPage& page : program.Pages()) {
            count += page.url.startsWith(m_server.Url(QStringLiteral("/p"))) ? 1 : 0;
        }
        return count;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.Start());
        m_server.Route(QStringLiteral("/corvx/"), CTestHttpResponse::Ok(E2EPage("Maker")));
        for (int i = 0; i < kPages; ++i) {
            const QByteArray script =
                "<script>let n = 0; setInterval(() => history.replaceState(null, '', "
                "location.pathname + '?' + (++n)), 20);</script>";
            m_server.Route(QStringLiteral("/p%1.html").arg(i),
                           CTestHttpResponse::Ok(E2EPage("Trial page", script)));
        }
    }

    void autosaveSurvivesKills()
    {
        const int trials = qEnvironmentVariableIsSet("CORVANE_KILL_TRIALS")
                               ? qEnvironmentVariableIntValue("CORVANE_KILL_TRIALS")
                               : 200;
        const quint32 seed = qEnvironmentVariableIsSet("CORVANE_KILL_SEED")
                                 ? qEnvironmentVariable("CORVANE_KILL_SEED").toUInt()
                                 : QRandomGenerator::global()->generate();
        qInfo("seed %u, %d trials", seed, trials);
        QRandomGenerator random(seed);

        CE2EProgram program(m_server.Url(QString()));
        program.SetSetting(QStringLiteral("AutoNew"), 1);
        program.SetSetting(QStringLiteral("AutoSave"), 1);
        program.SetSetting(QStringLiteral("AutoSavePeriod"), 1);
        const QString group = program.Home() + QStringLiteral("/trial.sgp");
        QVERIFY(PlantFile(group, Group()));
        // A first, normal run takes the first-run pages out of the trials.
        QVERIFY(program.Start({QStringLiteral("-nosp")}));
        QVERIFY(program.WaitReady());
        QCOMPARE(program.Stop(), 0);

        const QString autosave = program.DataFolder() + QStringLiteral("autosave.sgp");
        bool written = false;
        int restores = 0;
        for (int trial = 1; trial <= trials; ++trial) {
            const bool restore = written && trial % 20 == 0;
            program.SetAnswers({restore ? QStringLiteral("Yes") : QStringLiteral("No")});
            QVERIFY2(restore ? program.Start() : program.Start({QStringLiteral("-nosp"), group}),
                     qPrintable(QStringLiteral("trial %1: no start").arg(trial)));
            QVERIFY2(program.WaitReady(), qPrintable(QStringLiteral("trial %1: never ready")));
            if (restore) {
                QVERIFY2(WaitUntil([&] { return ServedPagesOpen(program) == kPages; }, 30000),
                         qPrintable(QStringLiteral("trial %1: %2 pages came back")
                                        .arg(trial)
                                        .arg(ServedPagesOpen(program))));
                ++restores;
            }
            QTest::qWait(1000 + static_cast<int>(random.bounded(3001)));
            program.Crash();

            QFile file(autosave);
            if (!file.open(QIODevice::ReadOnly)) {
                QVERIFY2(!written,
                         qPrintable(QStringLiteral("trial %1: autosave.sgp is gone").arg(trial)));
                continue;
            }
            written = true;
            const QByteArray bytes = file.readAll();
            const QString fault = CheckSnapshot(bytes);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("trial %1: %2 in\n%3")
                                                     .arg(trial)
                                                     .arg(fault, QString::fromUtf8(bytes))));
        }
        QVERIFY2(written, "no trial left an autosave");
        qInfo("%d trials, %d restores, every snapshot whole", trials, restores);
    }
};

QTEST_MAIN(AutosaveKillTrials)
#include "AutosaveKillTrials.moc"
