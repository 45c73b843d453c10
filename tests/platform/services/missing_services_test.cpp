// With no services installed every call refuses plainly, naming the service,
// and nothing reaches a file, the desktop or the printer.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/services/fakes/fakes.h"
#include "platform/services/services.h"

namespace {

// One row per service method: the service whose name the refusal must carry, a method label, and a
// lambda that makes exactly one call through whatever registry it is handed.
struct Call {
    const char* service;  // the name the refusal gives
    // Used only in failure messages, printed after the service name, e.g. "store.get".
    const char* what;
    // Takes the registry as a parameter, so the same table drives both missing_services() and
    // svc::get() in the two tests.
    std::function<void(svc::Registry&)> make;
};

// A function-local static, built on first use and shared by both tests; the test never inspects
// the argument values, since each call is expected to refuse.
const std::vector<Call>& calls() {
    static const std::vector<Call> table = {
        {"store", "get", [](svc::Registry& r) { r.store->get("Quorvant", "s", "k", "x"); }},
        {"store", "save", [](svc::Registry& r) { r.store->save("Quorvant", "s", "k", "v"); }},
        {"store", "remove", [](svc::Registry& r) { r.store->remove("Quorvant", "s", "k"); }},
        {"sound", "play", [](svc::Registry& r) { r.sound->play("ding.wav"); }},
        {"sound", "beep", [](svc::Registry& r) { r.sound->beep(); }},
        {"clipboard", "text", [](svc::Registry& r) { r.clipboard->text(); }},
        {"clipboard", "set_text", [](svc::Registry& r) { r.clipboard->set_text("12"); }},
        {"shell", "open", [](svc::Registry& r) { r.shell->open("https://example.org"); }},
        {"processes", "start", [](svc::Registry& r) { r.processes->start("/bin/true", {}); }},
        {"processes", "start_in",
         [](svc::Registry& r) { r.processes->start_in("/tmp", "/bin/true", {}); }},
        {"processes", "running", [](svc::Registry& r) { r.processes->running(1); }},
        {"processes", "exit_code", [](svc::Registry& r) { r.processes->exit_code(1); }},
        {"help", "open", [](svc::Registry& r) { r.help->open("Quorvant.hlp"); }},
        {"paths", "install_folder", [](svc::Registry& r) { r.paths->install_folder(); }},
        {"paths", "program_folder", [](svc::Registry& r) { r.paths->program_folder(); }},
        {"paths", "windows_folder", [](svc::Registry& r) { r.paths->windows_folder(); }},
        {"paths", "documents_folder", [](svc::Registry& r) { r.paths->documents_folder(); }},
        {"paths", "folder_problem", [](svc::Registry& r) { r.paths->folder_problem(); }},
        {"paths", "folder_missing", [](svc::Registry& r) { r.paths->folder_missing(); }},
        {"clock", "local_seconds", [](svc::Registry& r) { r.clock->local_seconds(); }},
        {"clock", "ticks_ms", [](svc::Registry& r) { r.clock->ticks_ms(); }},
        {"clock", "advance_ms", [](svc::Registry& r) { r.clock->advance_ms(10); }},
        {"random", "next", [](svc::Registry& r) { r.random->next(); }},
        {"random", "reseed", [](svc::Registry& r) { r.random->reseed(7); }},
        {"dialogs", "message", [](svc::Registry& r) { r.dialogs->message("Sure?", 4); }},
        {"dialogs", "input", [](svc::Registry& r) { r.dialogs->input("Name", "", ""); }},
        {"printer", "begin_document", [](svc::Registry& r) { r.printer->begin_document("T"); }},
        {"printer", "set_font",
         [](svc::Registry& r) { r.printer->set_font("Courier New", 10, false); }},
        {"printer", "set_start", [](svc::Registry& r) { r.printer->set_start(720, 1440); }},
        {"printer", "print_line", [](svc::Registry& r) { r.printer->print_line({}); }},
        {"printer", "new_page", [](svc::Registry& r) { r.printer->new_page(); }},
        {"printer", "print_text", [](svc::Registry& r) { r.printer->print_text("1,00"); }},
        {"printer", "line", [](svc::Registry& r) { r.printer->line(0, 0, 10, 10, 0); }},
        {"printer", "end_document", [](svc::Registry& r) { r.printer->end_document(); }},
        {"printer", "in_document", [](svc::Registry& r) { r.printer->in_document(); }},
        {"printer", "text_height", [](svc::Registry& r) { r.printer->text_height("x"); }},
        {"locks", "claim", [](svc::Registry& r) { r.locks->claim("Quorvant"); }},
        {"locks", "held_elsewhere", [](svc::Registry& r) { r.locks->held_elsewhere("Quorvant"); }},
        {"locks", "hold", [](svc::Registry& r) { r.locks->hold("Tempallo.dat"); }},
        {"pictures", "size", [](svc::Registry& r) { r.pictures->size("foto1/a.jpg"); }},
        {"power", "power_off", [](svc::Registry& r) { r.power->power_off(); }},
        {"tray", "available", [](svc::Registry& r) { r.tray->available(); }},
        {"tray", "show", [](svc::Registry& r) { r.tray->show("Tempallo", nullptr); }},
        {"tray", "hide", [](svc::Registry& r) { r.tray->hide(); }},
        {"tray", "shown", [](svc::Registry& r) { r.tray->shown(); }},
        {"tray", "popup", [](svc::Registry& r) { r.tray->popup({}); }},
        {"file watch", "watch", [](svc::Registry& r) { r.watch->watch("Tempallo.dat", nullptr); }},
        {"file watch", "unwatch", [](svc::Registry& r) { r.watch->unwatch("Tempallo.dat"); }},
        {"file watch", "standing", [](svc::Registry& r) { r.watch->standing("Tempallo.dat"); }},
    };
    return table;
}

// The refusal's text, and that the call did refuse with a logic error.
std::string refusal(const Call& call, svc::Registry& registry) {
    // Only std::logic_error counts as a refusal; any other exception escapes and fails the test
    // outright.
    try {
        call.make(registry);
    } catch (const std::logic_error& error) {
        return error.what();
    }
    // Reached when the call returned normally; this text never equals an expected refusal, so the
    // comparison fails and shows it.
    return "(no refusal)";
}

// The exact wording every refusal must match, e.g. service "file watch" gives "no file watch
// service installed: the program uses it before svc::install".
std::string expected_refusal(const std::string& service) {
    return "no " + service + " service installed: the program uses it before svc::install";
}

TEST(MissingServices, EveryCallRefusesNamingItsService) {
    // Used directly, without svc::install, so this test checks the refusing registry on its own.
    svc::Registry missing = svc::missing_services();
    for (const Call& call : calls()) {
        // Streaming the row's names identifies the failing call, such as "clock.advance_ms", among
        // the many checked in one loop.
        EXPECT_EQ(refusal(call, missing), expected_refusal(call.service))
            << call.service << "." << call.what;
    }
}

// A registry installed without its settings store counts as nothing
// installed: the services in use refuse until a whole set is installed.
TEST(MissingServices, AreWhatTheRegistryAnswersUntilAnInstall) {
    // Installing a whole set first means the refusals below prove that installing an incomplete
    // registry replaced it rather than leaving it in place.
    svc::Fakes fakes = svc::install_fakes();
    // Holds a real fake sound service but no store.
    svc::Registry sound_only;
    sound_only.sound = fakes.sound;
    // Both a default registry and the sound-only one must leave every listed call refusing.
    for (const svc::Registry& empty : {svc::Registry{}, sound_only}) {
        svc::install(empty);
        for (const Call& call : calls()) {
            // svc::get() is read after each install, so it answers with whatever that install left
            // in place.
            EXPECT_EQ(refusal(call, svc::get()), expected_refusal(call.service))
                << call.service << "." << call.what;
        }
        // The fake sound handed in with no store was set aside, not used.
        EXPECT_EQ(fakes.sound->played, std::vector<std::string>{});
        // beeps staying at zero, together with the empty played list, shows neither sound call
        // reached the fake.
        EXPECT_EQ(fakes.sound->beeps, 0);
    }
    // A fresh whole set of fakes must make the registry answer again; the earlier fakes object is
    // not reused.
    svc::Fakes again = svc::install_fakes();
    // The call goes through svc::get(), so seeing it recorded on again.sound shows the new install
    // took effect.
    svc::get().sound->play("ding.wav");
    EXPECT_EQ(again.sound->played, std::vector<std::string>{"ding.wav"});
    // paths refused in every pass above; after a whole install it must return without throwing.
    EXPECT_NO_THROW(svc::get().paths->program_folder());
}

}  // namespace
