// The batch under Qt's own event loop: a Stop pressed while the verifier
// checks a packed image cancels the batch, also when the row's last handler
// runs inside the wait for the next event.
#include <sys/stat.h>

#include <QTest>
#include <QTimer>
#include <filesystem>

#include "audio/synthetic_source.h"
#include "gui/qt_message_loop.h"
#include "joblist/main_window.h"
#include "support/fake_desktop.h"
#include "support/temp_dir.h"
#include "system/shutdown_dialog.h"

using namespace kelvo;

class BatchLoopTest : public QObject {
  Q_OBJECT

 private slots:
  // The Stop races with the verifier, so the scenario runs five times, each time with fresh
  // folders and a fresh window. The script touches "verifying" and then sleeps 0.3 s, which gives
  // the 5 ms timer a span in which to press Stop.
  void StopWhileTheVerifierRunsCancelsTheBatch() {
    for (int attempt = 0; attempt < 5; ++attempt) {
      test::TempDir program, music;
      std::string verifier =
          program.Write("arcue", "#!/bin/sh\ntouch \"" + music / "verifying" + "\"\nsleep 0.3\necho title\n");
      ::chmod(verifier.c_str(), 0755);
      test::FakeDesktop desktop;
      QtMessageLoop loop;
      TfmShutDown shutDown;
      TfmMain window{desktop, {program.Path(), "", [](const std::string&, const std::string& name) { return name; }}};
      window.fmShutDown = &shutDown;
      window.FormCreate();
      window.FLACIn = std::make_unique<test::SyntheticSource>(40000, 40000);
      // With shutdown ticked, a cancelled batch must still not beep or show a modal, as checked at
      // 350 and 351.
      window.chbShutDown.SetChecked(true);
      for (const char* folder : {"A", "B"}) {
        std::string cue = music.Write(std::string(folder) + "/album.cue", "FILE \"Album.flac\" WAVE\r\n");
        music.Write(std::string(folder) + "/Album.flac", "fLaC");
        window.AppendJob(cue);
      }
      QTimer stopper;
      QObject::connect(&stopper, &QTimer::timeout, [&] {
        // StopPressed keeps the timer from pressing Stop twice.
        if (!window.StopPressed && std::filesystem::exists(music / "verifying")) window.btStopClick();
      });
      stopper.start(5);

      // The checks run only after this call returns, so the timer has to fire inside it, on Qt's
      // loop.
      window.btCheckClick();

      QCOMPARE(window.SG.CellText(kColTest, 1), std::string("Stop"));
      QCOMPARE(window.SG.CellText(kColUnpack, 2), std::string(""));
      QVERIFY(!window.BatchRunning);
      QVERIFY(desktop.beeps.empty());
      QVERIFY(desktop.modalShown.empty());
      QVERIFY(!std::filesystem::exists(music / "A/KelvoTMP.wav"));
    }
  }
};

QTEST_MAIN(BatchLoopTest)
#include "batch_loop_test.moc"
