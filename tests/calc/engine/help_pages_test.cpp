// The calculator's Help opens a shipped page: the real help service, looking
// in the build tree's program folder, hands an existing file to the shell.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "calc/engine/common.h"
#include "calc/engine/shared.h"
#include "platform/services/fakes/fakes.h"
#include "platform/services/posix.h"
#include "tests/platform/services/help_page.h"

namespace calc {
namespace {

TEST(HelpPages, EachLanguageOpensAShippedPageAndOthersNothing) {
    const std::string bin = QUORVANT_BUILD_BIN;
    svc::Fakes fakes = svc::install_fakes();
    auto shell = std::make_shared<svc::FakeShell>();
    svc::Registry registry = svc::fakes_registry(fakes);
    registry.help = std::make_shared<svc::RealHelp>(bin, shell);
    svc::install(registry);
    reset_shared();

    struct Case {
        const char* lingua;
        const char* page;  // under <program folder>/help/; none: nothing opens
        const char* lang;  // the language the page is written in
    } cases[] = {{"it", "Quorvant.html", "it"}, {"en", "Quorv_en.html", "en"},
                 {"de", "Quorv_en.html", "en"}, {"es", "Quorv_en.html", "en"},
                 {"fr", nullptr, nullptr},      {"", nullptr, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lingua);
        shell->opened.clear();
        sh().lingua = c.lingua;
        apri_guida();
        if (!c.page) {
            EXPECT_TRUE(shell->opened.empty());
            continue;
        }
        const std::string path = bin + "/help/" + c.page;
        ASSERT_EQ(shell->opened, std::vector<std::string>{path});
        ASSERT_TRUE(std::filesystem::is_regular_file(path));
        helptest::expect_self_contained_page(path, c.lang);
    }
    reset_shared();
}

}  // namespace
}  // namespace calc
