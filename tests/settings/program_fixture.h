// One run of the program in a temporary program folder: the main window and
// the settings dialog made and loaded as at start-up, and saved at exit.
#pragma once

#include <memory>
#include <string>

#include "joblist/main_window.h"
#include "settings/settings_dialog.h"
#include "support/fake_desktop.h"
#include "support/temp_dir.h"

namespace kelvo::test {

// The grid's width at start-up in these tests, wide enough for "Result" at
// its own width; column 1 gets what the other columns (335 together, and
// "Result") leave.
inline constexpr int kGridClientWidth = 800;

struct ProgramRun {
  FakeDesktop desktop;
  TfmMain main;
  TfmSettings settings;

  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the program, then the entry, as TfmSettings takes them.
  ProgramRun(const std::string& programFolder, const std::string& applicationsFolder, ProgramPlaces places = {})
      : main(desktop,
             {programFolder, "", [](const std::string& where, const std::string& name) { return where + "/" + name; },
              std::move(places)}),
        settings(desktop, main, applicationsFolder) {
    main.fmSettings = &settings;
    main.SG.SetClientWidth(kGridClientWidth);
  }

  void Start() {
    main.FormCreate();
    settings.FormCreate();
  }
  void Exit() {
    main.FormDestroy();
    settings.FormDestroy();
  }
};

// A program folder with the verifier, and a folder for the file-manager entry.
struct ProgramFolder {
  TempDir dir;
  std::string program = dir.MakeDir("program");
  std::string applications = dir / "share/applications";
  std::string settings = program + "/Settings.ini";

  ProgramFolder() { dir.Write("program/arcue", "#!/bin/sh\n"); }
  std::unique_ptr<ProgramRun> Run() const { return std::make_unique<ProgramRun>(program, applications); }
};

}  // namespace kelvo::test
