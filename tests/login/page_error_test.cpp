// The page's own error value on the end-of-login address: what reaches the host's
// message and the log is short, well-formed and on one line.
#include <gtest/gtest.h>

#include <string>

#include "sdk/account/requests/form_encoding.h"
#include "sdk/account/requests/service_texts.h"
#include "sdk/common/log/log.h"
#include "sdk/common/model/utf8.h"
#include "sdk/login/redirect_handler.h"
#include "tests/login/login_fixture.h"

namespace tavorn::testing {
namespace {

using PageErrorTest = LoginFlowTest;

const std::string R = "\xEF\xBF\xBD";  // U+FFFD
const std::string kForged = "denied\r\n[E] [Login] forged line\x1b[2J";
const std::string kForgedCleaned = "denied" + R + R + "[E] [Login] forged line" + R + "[2J";
// Cleaned, the check mark after the filler starts one byte before the cut.
const std::string kFiller(kPageErrorMaxBytes - 1 - kForgedCleaned.size(), 'x');

// 20 KB of page text: a forged log line, a terminal escape, and a character that
// straddles the cut.
std::string HostilePageText() {
    std::string text = kForged + kFiller + "\xE2\x9C\x93";
    while (text.size() < 20000) text += "more\r\n\x1b[0m";
    return text;
}

TEST_F(PageErrorTest, TheErrorValueIsCutAndCleanedBeforeItBecomesTheMessage) {
    const std::string text = HostilePageText();
    const std::string url = std::string(service::kEndOfLoginPrefix) + "done?" +
                            std::string(service::kRedirectErrorParam) + "=" + QueryEscape(text);
    KvStoreHandle store = Open();
    std::optional<SdkError> error;
    SharedRedirectHandler().HandleRedirect(store, url, 1, Callbacks<LastLoginRecord>{
        [](LastLoginRecord) { ADD_FAILURE() << "logged in"; }, [&](SdkError e) { error = e; }});
    store.closeStore();

    ASSERT_TRUE(error);
    EXPECT_EQ(error->ErrorCode(), 3000);
    const std::string& message = error->Message();
    EXPECT_LE(message.size(), kPageErrorMaxBytes);
    EXPECT_EQ(WellFormedUtf8(message), message);
    EXPECT_EQ(message, kForgedCleaned + kFiller);
    for (char c : message) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << "a control character is left";

    // The refusal's log line holds the address still escaped and the cleaned text.
    auto path = log::LogFilePath();
    ASSERT_TRUE(path.ok());
    const std::string logged = ReadFile(*path);
    EXPECT_EQ(logged.find('\x1b'), std::string::npos);
    EXPECT_EQ(logged.find('\r'), std::string::npos);
    EXPECT_EQ(logged.find("\n[E] [Login] forged line"), std::string::npos);
    EXPECT_NE(logged.find(message), std::string::npos);
}

}  // namespace
}  // namespace tavorn::testing
