// Drives the Release server over 127.0.0.1:1230 for many steps with seeded random button presses,
// manual commands, saves, loads and reconnects, then checks that it lived, that its memory grew by
// no more than its learned classifiers account for, that its descriptors did not grow, that every
// log row is whole and that the network file loads. Prints its figures; exits 1 when a check fails.
//
// Usage: soak_driver [steps, default 20000] [seed, default 1]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "bench/soak/classifier_account.h"
#include "memory/memory_manager.h"
#include "tests/controller/server_process.h"
#include "tests/controller/simulator_stand_in.h"

namespace {

using namespace std::chrono_literals;
using clockType = std::chrono::steady_clock;

constexpr int defaultSteps = 20000;
constexpr unsigned defaultSeed = 1;
// Memory is measured from here on: by now the block pool, the logs and the network have settled.
constexpr int baselineStep = 2000;
// Besides the classifiers, growth allowed for the allocator's slack, the read buffer of a load
// and the network's other lists (energy-level values, output-side classifiers).
constexpr long marginKibibytes = 8 * 1024;
// Tabs that end the fields of a whole row.
constexpr long dataLogRowTabs = 3;
constexpr long testSeriesRowTabs = 12;
// One event in so many steps, each drawn on its own.
constexpr int saveEvery = 100;
// Loads are drawn only on steps without a drawn save, and mode switches only on steps with
// neither, so their real rates fall slightly below one in so many.
constexpr int loadEvery = 400;
constexpr int modeSwitchEvery = 150;
constexpr int manualCommandEvery = 40;
constexpr int reconnectEvery = 1000;
// Manual commands are drawn uniformly from this closed range, both ends included.
constexpr int lowestManualCommand = 2;
constexpr int highestManualCommand = 10;

const char* const loadButton = "melvaris_scene.robot1.button_load.click";
const char* const saveButton = "melvaris_scene.robot1.button_save.click";
const char* const predictButton = "melvaris_scene.robot1.button_predict.click";
const char* const learnButton = "melvaris_scene.robot1.button_learn.click";
// The server's network file, copied from the server's directory into the kept directory after
// saves.
const char* const networkFile = "net_o_30_6_4_insightful_operant_7.dat";
// The data log, whose rows must each hold exactly dataLogRowTabs tabs.
const char* const dataLog = "melvaris_controller.data";

// Taken by measure(): the server's resident memory and its settled descriptor count, which report
// treats as unsettled when it is -1.
struct snapshot {
  long residentKibibytes = 0;
  int descriptors = 0;
};

// Filled during run and read only by report; the three network accounts are loaded from the kept
// files after the server has been stopped.
struct soakFigures {
  int steps = 0;
  int saves = 0;
  int loads = 0;
  int modeSwitches = 0;
  int manualCommands = 0;
  int reconnects = 0;
  double seconds = 0.0;
  snapshot atBaseline;
  snapshot atEnd;
  networkFileAccount baselineNetwork;
  networkFileAccount largestNetwork;
  networkFileAccount finalNetwork;
  long dataRows = 0;
  long testSeriesRows = 0;
  bool aliveAtEnd = false;
  // Starts true; any step, manual command or reconnect that fails clears it, and nothing sets it
  // back.
  bool everyStepCompleted = true;
  bool stoppedCleanly = false;
  bool rowsWhole = false;
};

// Rows of `text` that hold a tab; false in `whole` when one lacks a field or its line end.
long countRows(const std::string& text, long tabsPerRow, bool& whole) {
  std::istringstream lines(text);
  std::string line;
  long rows = 0;
  while (std::getline(lines, line)) {
    if (line.find('\t') == std::string::npos) continue;
    ++rows;
    // A row is whole with exactly tabsPerRow tabs and a line end after it, because getline sets
    // eof only when the last line has no newline; for tabsPerRow 3, "a\tb\tc\td\n" is whole and
    // "a\tb\n" is not. whole is only ever cleared, so one flag can span several logs.
    if (std::count(line.begin(), line.end(), '\t') != tabsPerRow || lines.eof()) whole = false;
  }
  return rows;
}

class soakRun {
 public:
  soakRun(int steps, unsigned seed, const std::string& keep)
      : totalSteps(steps), random(seed), keptFiles(keep), server(MELVARIS_SERVER_BINARY) {}

  // Returns false only when the first connect fails, and then nothing is measured. The baseline is
  // taken before the step of that index is driven and adds one save step of its own, as the final
  // save does.
  bool run(soakFigures& figures) {
    if (!connect()) return false;
    const auto started = clockType::now();
    for (int step = 0; step < totalSteps; ++step) {
      if (step == baselineStep) takeBaseline(figures);
      driveOneStep(figures);
    }
    pressFor1Step(saveButton, figures);
    keepNetworkFile("final.dat");
    figures.seconds = std::chrono::duration<double>(clockType::now() - started).count();
    figures.steps = totalSteps;
    // Measured before stopServer, while the process still runs.
    figures.atEnd = measure();
    figures.aliveAtEnd = server.alive();
    stopServer(figures);
    checkLogs(figures);
    // Each account loads a network object into this process, which needs the memory manager
    // started in main and no other network object alive, so the three loads run one after another.
    figures.baselineNetwork = accountOfNetworkFile(keptFiles + "/baseline.dat");
    figures.largestNetwork = accountOfNetworkFile(keptFiles + "/largest.dat");
    figures.finalNetwork = accountOfNetworkFile(keptFiles + "/final.dat");
    return true;
  }

 private:
  bool connect() {
    simulator = std::make_unique<simulatorStandIn>();
    simulator->stepCounter = nextStepCounter;
    return server.connect(*simulator);
  }

  // True with a chance of 1 in oneIn. Each call takes one draw from the seeded engine, so the
  // run's events depend on the seed and on the order of the calls.
  bool drawn(int oneIn) { return std::uniform_int_distribution<int>(1, oneIn)(random) == 1; }

  void step(soakFigures& figures) {
    if (!simulator->step().completed) figures.everyStepCompleted = false;
    nextStepCounter = simulator->stepCounter;
  }

  // The button stays pressed for exactly one step and is released before the next one.
  void pressFor1Step(const char* button, soakFigures& figures) {
    simulator->pressed[button] = true;
    step(figures);
    simulator->pressed[button] = false;
  }

  // At most one of save, load and mode switch happens per step, because each else branch draws
  // only when the earlier ones missed; a reconnect and a manual command may come on top. Every
  // branch of the chain drives one simulator step.
  void driveOneStep(soakFigures& figures) {
    if (drawn(reconnectEvery)) {
      ++figures.reconnects;
      if (!connect()) figures.everyStepCompleted = false;
    }
    if (drawn(manualCommandEvery)) {
      ++figures.manualCommands;
      const int command = std::uniform_int_distribution<int>(lowestManualCommand, highestManualCommand)(random);
      if (!simulator->manualCommand(command).completed) figures.everyStepCompleted = false;
    }
    if (drawn(saveEvery)) {
      ++figures.saves;
      pressFor1Step(saveButton, figures);
      // Runs after the save's step, so the file compared is the one just written.
      keepLargestNetworkFile();
    } else if (drawn(loadEvery)) {
      ++figures.loads;
      pressFor1Step(loadButton, figures);
    } else if (drawn(modeSwitchEvery)) {
      ++figures.modeSwitches;
      // A second draw picks predict or learn with even odds.
      pressFor1Step(drawn(2) ? predictButton : learnButton, figures);
    } else {
      step(figures);
    }
  }

  snapshot measure() { return {server.residentKibibytes(), server.settledDescriptors()}; }

  // Both kept files start as the baseline save, so largest.dat exists for every later size
  // comparison.
  void takeBaseline(soakFigures& figures) {
    pressFor1Step(saveButton, figures);
    keepNetworkFile("baseline.dat");
    keepNetworkFile("largest.dat");
    figures.atBaseline = measure();
    baselineTaken = true;
  }

  void keepNetworkFile(const std::string& name) {
    std::filesystem::copy_file(server.path(networkFile), keptFiles + "/" + name,
                               std::filesystem::copy_options::overwrite_existing);
  }

  // The network is measured at its largest after the baseline: a load may bring back a smaller one.
  void keepLargestNetworkFile() {
    // Before the baseline there is no largest.dat to compare with.
    if (!baselineTaken) return;
    const std::string largest = keptFiles + "/largest.dat";
    // File size is the measure of largeness: only a strictly larger file replaces largest.dat.
    if (std::filesystem::file_size(server.path(networkFile)) > std::filesystem::file_size(largest)) {
      keepNetworkFile("largest.dat");
    }
  }

  void stopServer(soakFigures& figures) {
    simulator->disconnect();
    server.signal(SIGTERM);
    figures.stoppedCleanly = server.waitForExit(20s) == 0;
  }

  void checkLogs(soakFigures& figures) {
    bool whole = true;
    figures.dataRows = countRows(server.fileText(dataLog), dataLogRowTabs, whole);
    // The test series log is the server file whose name starts with "testseries "; both logs clear
    // the same flag.
    figures.testSeriesRows = countRows(server.fileText(server.fileStartingWith("testseries ")), testSeriesRowTabs, whole);
    figures.rowsWhole = whole;
  }

  int totalSteps;
  std::mt19937 random;
  std::string keptFiles;
  serverProcess server;
  std::unique_ptr<simulatorStandIn> simulator;
  int nextStepCounter = 0;
  bool baselineTaken = false;
};

// Rounds up: 1 byte gives 1 KiB, 1024 bytes give 1 KiB and 1025 bytes give 2 KiB.
long kibibytes(std::size_t bytes) { return static_cast<long>((bytes + 1023) / 1024); }

bool report(const soakFigures& figures) {
  // Negative when the process shrank, which passes the check.
  const long growth = figures.atEnd.residentKibibytes - figures.atBaseline.residentKibibytes;
  // Floored at 0 because the largest file may still be the baseline one. For example, 4,000 KiB of
  // segments at most against 1,500 KiB at the baseline allows 2,500 + 8,192 = 10,692 KiB.
  const long classifierGrowth = std::max(0L, kibibytes(figures.largestNetwork.classifierBytes) -
                                                 kibibytes(figures.baselineNetwork.classifierBytes));
  const long allowed = classifierGrowth + marginKibibytes;
  const bool memoryHeld = growth <= allowed;
  // A count of -1 never settled, and holds nothing.
  const bool descriptorsHeld = figures.atBaseline.descriptors >= 0 && figures.atEnd.descriptors >= 0 &&
                               figures.atEnd.descriptors <= figures.atBaseline.descriptors;
  // All three kept files must load.
  const bool fileLoads = figures.finalNetwork.loaded && figures.baselineNetwork.loaded && figures.largestNetwork.loaded;
  std::printf("steps                      %d in %.1f s\n", figures.steps, figures.seconds);
  std::printf("events                     %d saves, %d loads, %d mode switches, %d manual commands, %d reconnects\n",
              figures.saves, figures.loads, figures.modeSwitches, figures.manualCommands, figures.reconnects);
  std::printf("every step completed       %s\n", figures.everyStepCompleted ? "yes" : "NO");
  std::printf("alive at the end           %s\n", figures.aliveAtEnd ? "yes" : "NO");
  std::printf("resident at step %d      %ld KiB\n", baselineStep, figures.atBaseline.residentKibibytes);
  std::printf("resident at the end        %ld KiB (growth %ld KiB)\n", figures.atEnd.residentKibibytes, growth);
  std::printf("classifiers at step %d   %ld (%ld KiB of segments)\n", baselineStep, figures.baselineNetwork.classifiers,
              kibibytes(figures.baselineNetwork.classifierBytes));
  std::printf("classifiers at most after  %ld (%ld KiB of segments); final %ld\n", figures.largestNetwork.classifiers,
              kibibytes(figures.largestNetwork.classifierBytes), figures.finalNetwork.classifiers);
  std::printf("growth allowed             %ld KiB = %ld classifier KiB + %ld KiB margin: %s\n", allowed, classifierGrowth,
              marginKibibytes, memoryHeld ? "held" : "EXCEEDED");
  std::printf("descriptors                %d at step %d, %d at the end: %s\n", figures.atBaseline.descriptors,
              baselineStep, figures.atEnd.descriptors, descriptorsHeld ? "held" : "GREW");
  std::printf("log rows                   %ld data, %ld test series: %s\n", figures.dataRows, figures.testSeriesRows,
              figures.rowsWhole ? "all whole" : "TORN ROW");
  std::printf("stopped by SIGTERM         %s\n", figures.stoppedCleanly ? "code 0" : "NOT CLEANLY");
  std::printf("network file loads         at step %d: %s, largest: %s, final: %s\n", baselineStep,
              figures.baselineNetwork.loaded ? "yes" : "NO", figures.largestNetwork.loaded ? "yes" : "NO",
              figures.finalNetwork.loaded ? "yes" : "NO");
  // An empty log also fails, so a log with no rows cannot pass as whole.
  return figures.everyStepCompleted && figures.aliveAtEnd && memoryHeld && descriptorsHeld && figures.rowsWhole &&
         figures.stoppedCleanly && fileLoads && figures.dataRows > 0 && figures.testSeriesRows > 0;
}

}  // namespace

// Exits 2 for too few steps, 1 when the run did not complete or a check failed, and 0 when every
// check held.
int main(int argc, char** argv) {
  // Started before any network object, so that the accounts can load the kept files.
  memory_manager::startup();
  // A non-numeric steps argument reads as 0, which the check below rejects.
  const int steps = argc > 1 ? std::atoi(argv[1]) : defaultSteps;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : defaultSeed;
  if (steps <= baselineStep) {
    std::fprintf(stderr, "the soak needs more than %d steps\n", baselineStep);
    return 2;
  }
  // mkdtemp replaces the six X characters in place, so the pattern must be a writable array.
  char pattern[] = "/tmp/melvaris-soak-XXXXXX";
  const std::string keptFiles = mkdtemp(pattern);
  soakFigures figures;
  bool ran = false;
  {
    soakRun soak(steps, seed, keptFiles);
    try {
      ran = soak.run(figures);
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "the soak stopped: %s\n", failure.what());
    }
  }
  std::filesystem::remove_all(keptFiles);
  // ran is false both when the first connect failed and when an exception stopped the run.
  if (!ran) {
    std::fprintf(stderr, "the server never listened on 127.0.0.1:1230\n");
    return 1;
  }
  return report(figures) ? 0 : 1;
}
