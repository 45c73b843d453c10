/*
 * Checks the service registry and the test doubles that install_fakes puts into it. svc::get()
 * returns the registry that each service is reached through. install_fakes makes a new set of
 * fakes, each set with its own temporary root, installs them, and hands the caller the same
 * objects, so a test can script them and read what they recorded. The fakes record calls and
 * answer from scripts the test fills in: store values, started processes, dialog answers, clock
 * ticks and random numbers.
 */
#include "platform/services/fakes/fakes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

TEST(Registry, StartsWithFakesInAFreshTemporaryFolder) {
    svc::Registry& registry = svc::get();
    ASSERT_TRUE(registry.store && registry.sound && registry.clipboard && registry.shell &&
                registry.processes && registry.help && registry.paths && registry.clock &&
                registry.random && registry.dialogs);
    std::string windows = registry.paths->windows_folder();
    EXPECT_TRUE(fs::is_directory(windows));
    EXPECT_TRUE(dynamic_cast<svc::FakePaths*>(registry.paths.get()) != nullptr);
    EXPECT_EQ(fs::path(windows).filename(), "windows");
}

TEST(Registry, InstallFakesReplacesTheServicesInUse) {
    svc::Fakes first = svc::install_fakes();
    svc::get().sound->play("a.wav");
    // A second install takes the registry's place: the first set keeps only a.wav, and each set
    // has its own root.
    svc::Fakes second = svc::install_fakes();
    svc::get().sound->play("b.wav");
    EXPECT_EQ(first.sound->played, std::vector<std::string>{"a.wav"});
    EXPECT_EQ(second.sound->played, std::vector<std::string>{"b.wav"});
    EXPECT_NE(first.paths->root, second.paths->root);
}

TEST(FakePaths, FoldersLieUnderTheRootAndAreCreatedOnUse) {
    svc::Fakes fakes = svc::install_fakes();
    const std::string root = fakes.paths->root;
    // The install folder exists as soon as the fakes do. The program folder does not exist until
    // it is first asked for, and each folder asked for is then on disk.
    EXPECT_TRUE(fs::is_directory(root + "/install"));
    EXPECT_EQ(fakes.paths->install_folder(), root + "/install");
    EXPECT_FALSE(fs::exists(root + "/quorvant"));
    EXPECT_EQ(fakes.paths->program_folder(), root + "/quorvant");
    EXPECT_EQ(fakes.paths->windows_folder(), root + "/quorvant/windows");
    EXPECT_EQ(fakes.paths->documents_folder(), root + "/documents");
    for (const char* sub : {"/quorvant", "/quorvant/windows", "/documents"}) {
        EXPECT_TRUE(fs::is_directory(root + sub)) << sub;
    }
}

TEST(FakePaths, TheOwnedRootGoesAwayWithTheFake) {
    std::string root;
    {
        // When the Fakes object is destroyed, its root goes too, along with the folders and files
        // written under it.
        svc::Fakes fakes = svc::make_fakes();
        root = fakes.paths->root;
        std::ofstream(fakes.paths->windows_folder() + "/x.txt") << "x";
        ASSERT_TRUE(fs::exists(root));
    }
    EXPECT_FALSE(fs::exists(root));
}

TEST(FakeStore, NamesMatchWithoutCaseAndMissingKeysFallBack) {
    svc::FakeStore store;
    store.save("Quorvant", "Posizione", "Top", "120");
    // Names match whatever their case, and values keeps its keys lowercased and joined by
    // backslashes.
    EXPECT_EQ(store.get("quorvant", "POSIZIONE", "top").value, "120");
    EXPECT_EQ(store.values.at("quorvant\\posizione\\top"), "120");
    // A missing key gives back the fallback passed as the fourth argument.
    EXPECT_EQ(store.get("quorvant", "posizione", "left", "7"), "7");
    store.remove("QUORVANT", "posizione", "TOP");
    EXPECT_EQ(store.get("Quorvant", "Posizione", "Top", "gone"), "gone");
}

TEST(FakeProcesses, RecordsEveryCallAndStartsOnlyExistingFiles) {
    svc::Fakes fakes = svc::install_fakes();
    svc::FakeProcesses& processes = *fakes.processes;
    const std::string tool = fakes.paths->install_folder() + "/Tempallo tool";
    std::ofstream(tool) << "#!/bin/sh\n";

    // A start records its call even when it fails: the missing file and the folder give no pid,
    // yet both count among the 3 started.
    EXPECT_EQ(processes.start(fakes.paths->install_folder() + "/missing", {"a"}), std::nullopt);
    std::optional<int> pid = processes.start(tool, {"x", "y"}, svc::WindowState::kMinimized);
    ASSERT_TRUE(pid.has_value());
    EXPECT_EQ(processes.start(fakes.paths->install_folder(), {}), std::nullopt);  // a folder

    ASSERT_EQ(processes.started.size(), 3u);
    EXPECT_EQ(processes.started[1].executable, tool);
    EXPECT_EQ(processes.started[1].args, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(processes.started[1].state, svc::WindowState::kMinimized);

    // A started pid stays running until the test sets alive to false, and a pid never handed out
    // is not running.
    EXPECT_TRUE(processes.running(*pid));
    processes.alive[*pid] = false;
    EXPECT_FALSE(processes.running(*pid));
    EXPECT_FALSE(processes.running(12345));

    // With require_existing_file off, any path starts.
    processes.require_existing_file = false;
    EXPECT_TRUE(processes.start("/nowhere/at/all", {}).has_value());
}

TEST(FakeDialogs, AnswersFromTheScriptThenFailsOnAnUnexpectedMessage) {
    svc::FakeDialogs dialogs;
    dialogs.answers = {6, 7};
    // Answers are taken in order. Once they run out with no default, message throws a logic_error
    // naming its text, and that text is still recorded in shown.
    EXPECT_EQ(dialogs.message("Save?", 4), 6);
    EXPECT_EQ(dialogs.message("Really?", 4), 7);
    try {
        dialogs.message("Overflow", 0);
        FAIL() << "an unscripted message must throw";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "unexpected message box: Overflow");
    }
    // Once default_answer is set, an unscripted message answers it instead of throwing.
    dialogs.default_answer = 1;
    EXPECT_EQ(dialogs.message("Done"), 1);
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"Save?", "Really?", "Overflow", "Done"}));
}

TEST(FakeDialogs, InputBoxesAnswerFromTheScriptIncludingCancel) {
    svc::FakeDialogs dialogs;
    // nullopt in the script stands for a cancelled input box; past the end of the script, input
    // throws.
    dialogs.inputs = {std::string("42"), std::nullopt};
    EXPECT_EQ(dialogs.input("Number?", "Quorvant", "0"), std::optional<std::string>("42"));
    EXPECT_EQ(dialogs.input("Name?", "Quorvant", ""), std::nullopt);
    EXPECT_THROW(dialogs.input("More?", "Quorvant", ""), std::logic_error);
    EXPECT_EQ(dialogs.shown, (std::vector<std::string>{"Number?", "Name?", "More?"}));
}

TEST(FakeClockAndRandom, MoveOnlyWhenTold) {
    svc::FakeClock clock;
    const double start = clock.local_seconds();
    EXPECT_EQ(clock.ticks_ms(), 0);
    // The clock moves only through advance_ms, which moves ticks and local seconds together: 1500
    // ms is 1.5 s.
    clock.advance_ms(1500);
    EXPECT_EQ(clock.ticks_ms(), 1500);
    EXPECT_DOUBLE_EQ(clock.local_seconds(), start + 1.5);

    svc::FakeRandom random;
    random.values = {0.25f, 0.75f};
    EXPECT_EQ(random.next(), 0.25f);
    EXPECT_EQ(random.next(), 0.75f);
    // With the scripted values used up, next answers 0.5.
    EXPECT_EQ(random.next(), 0.5f);
    // reseed records each seed it is given.
    random.reseed(9);
    EXPECT_EQ(random.seeds, std::vector<std::uint64_t>{9});
}

}  // namespace
