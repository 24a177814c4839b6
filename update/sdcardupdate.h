#pragma once

#include "updateanswer.h"
#include "updateplan.h"
#include "updatesectiontable.h"

#include <QProcessEnvironment>
#include <QString>
#include <QThread>
#include <QVector>

#include <atomic>
#include <cstdio>

#include <sys/types.h>

class QTimer;
class UnitIdentification;
class UpdatePackageHeader;

// Installs the update package on the SD card: checks its keyed hash, shows
// the versions, runs the card's update script on the file-system image,
// writes the firmware sections into the head and the keypad controller over
// the bus, has the master pass on the battery-board and head-display images
// and records the new version. It judges the nodes' answers itself; its
// dialog only shows the steps and passes on what the user chose. The loop
// runs in its own thread; the slots run in the GUI thread and only move the
// loop on.
class SDCardUpdate : public QThread
{
    Q_OBJECT
public:
    explicit SDCardUpdate(QObject* parent = nullptr);
    ~SDCardUpdate() override;

    // Error codes beside the ones the dialog has always shown: a package
    // refused before anything was erased, written or run.
    enum Refusal {
        NotSigned = 6,
        OtherBand = 7,
        OlderVersion = 8,
        NotAPlainFile = 9,
        // A node did not answer when the unit was asked who it is.
        NotIdentified = 10,
        // The package's head or keypad images are chosen by a type code the node did not give.
        UnknownType = 11,
    };

    // Ends the loop at its next turn and waits for it.
    void stop();
    // Restarts the head, then the keypad controller, so that both run what
    // the update wrote into them.
    void restartNodes() const;

    // The package carries no signature and the unit allows that (development units).
    bool isUnsigned() const { return m_unsigned; }

signals:
    void versionID(QString current, QString update);
    void errorCode(int code);
    void SDspaceOK();
    void installFS();
    void eraseSection(QString name);
    void writeSection(QString name);
    void completeUpdate();
    void pushBBM();
    void pushHDC();
    void setProgress(int progress);
    void rebootHead();
    // The awaited answers, each as the update takes it (GUI thread).
    void eraseConfirmed();
    void writeConfirmed(u_int32_t sum);
    void batteryBoardPushed();
    void headDisplayPushed();

public slots:
    // Any frame from the bus: the update takes the answer it waits for from
    // the node it asked, and nothing else.
    void takeAnswer(const VantorBusMsg& msg);
    void testCard();
    void parseFile();
    void microUpdate();
    void writeTest(u_int32_t sum);
    void doLED();
    void doComplete();
    void doCanceled();
    void noMicroResponse();

private slots:
    void armIfWritten();
    void onIdentified();
    void runScript();

protected:
    void run() override;

private:
    enum State {
        Identifying,
        HashCheck,
        VersionStep,
        AwaitingUser,
        SpaceCheck,
        ImageStep,
        AwaitingScript,
        ManifestStep,
        SectionStep,
        EraseSection,
        WriteSection,
        SumCheck,
        HeadReboot,
        BatteryBoardPush,
        HeadDisplayPush,
        Completion,
        WaitingForNode,
        Stopped,
        Done,
    };
    // What a processor answer is awaited for.
    enum Pending { NothingPending, ErasePending, WritePending, BatteryBoardPending, HeadDisplayPending };

    void runStep(State state);
    void checkHash();
    int refusalOf(const UpdatePackageHeader& header);
    void readVersions();
    bool peekSections(UpdateSectionTable* table);
    void checkSpace();
    void extractImage();
    void readManifest();
    void nextSection();
    void eraseCurrentSection();
    void writeCurrentSection();
    void checkSum();
    void rebootTheHead();
    void pushBatteryBoardImage();
    void pushHeadDisplayImage();
    void complete();

    void fail(int code);
    void waitFor(Pending pending, int node);
    void armNoResponseTimer(Pending pending, int timeoutMs);
    bool isAwaiting(Pending pending) const;
    static Pending pendingFor(UpdateAnswer::Kind kind);
    void confirm(const UpdateAnswer& answer);
    // The checked copy of the card's update script, and what it needs to know
    // of the image it installs.
    QString scriptToRun() const;
    QProcessEnvironment scriptEnvironment() const;
    bool openPackage();
    void closePackage();
    bool packageGone(State state) const;
    bool stopRequested() const;
    bool waitForLine() const;
    void restorePowerLevel();
    void pause(int ms);
    const UpdateSection& currentSection() const;
    UpdateSectionTable::Id currentId() const;

    std::atomic<int> m_state {Identifying};
    std::atomic<int> m_pending {NothingPending};
    std::atomic<bool> m_packageOpen {false};
    std::atomic<quint32> m_receivedSum {0};
    // The power level before the update quietened the transmitter; -1 once given back.
    std::atomic<int> m_powerLevelBefore {-1};
    std::atomic<bool> m_eraseSent {false};
    std::atomic<bool> m_unsigned {false};
    std::atomic<int> m_awaitedNode {0};
    QByteArray m_packageSha256;
    QByteArray m_imageSha256;
    FILE* m_package = nullptr;
    QString m_newVersion;
    bool m_hasImage = false;
    bool m_hasManifest = false;
    qint64 m_dataBase = 0;
    quint32 m_runningSum = 0;
    UpdateSectionTable m_sections;
    QVector<UpdatePlan::Step> m_plan;
    int m_planIndex = 0;
    // Who the unit is, asked afresh when the thread starts; written in the GUI
    // thread before the state leaves Identifying.
    UnitIdentification* m_identification;
    bool m_band900 = false;
    QString m_headCode;
    QString m_keypadCode;
    QTimer* m_noResponseTimer;
    // GUI thread only: the timer to start once every queued frame has left.
    Pending m_timerToArm = NothingPending;
    int m_timerToArmMs = 0;
};
