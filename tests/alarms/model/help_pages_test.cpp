// The suite's Help (editor and monitor) opens a shipped page: the real help
// service, looking in the build tree's Tempallo folder, hands an existing
// file to the shell.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "alarms/model/suite.h"
#include "platform/services/fakes/fakes.h"
#include "platform/services/posix.h"
#include "tests/platform/services/help_page.h"

namespace alarms {
namespace {

TEST(HelpPages, EachLanguageOpensAShippedPageAndOthersTheItalianOne) {
    const std::string folder = std::string(QUORVANT_BUILD_BIN) + "/Tempallo";
    svc::Fakes fakes = svc::install_fakes();
    auto shell = std::make_shared<svc::FakeShell>();
    svc::Registry registry = svc::fakes_registry(fakes);
    registry.help = std::make_shared<svc::RealHelp>(folder, shell);
    svc::install(registry);
    reset_suite();

    struct Case {
        const char* lingua;
        const char* page;  // under <program folder>/help/
        const char* lang;  // the language the page is written in
    } cases[] = {{"it", "Tempallo.html", "it"},
                 {"en", "Tempallo_en.html", "en"},
                 {"de", "Tempallo_en.html", "en"},
                 {"es", "Tempallo_en.html", "en"},
                 // A field that names none of the four reads as Italian.
                 {"fr", "Tempallo.html", "it"},
                 {"", "Tempallo.html", "it"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lingua);
        shell->opened.clear();
        suite().lingua = c.lingua;
        apri_guida();
        const std::string path = folder + "/help/" + c.page;
        ASSERT_EQ(shell->opened, std::vector<std::string>{path});
        ASSERT_TRUE(std::filesystem::is_regular_file(path));
        helptest::expect_self_contained_page(path, c.lang);
    }
    reset_suite();
}

}  // namespace
}  // namespace alarms
