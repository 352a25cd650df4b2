// The end-of-login address through the shared handler: what the address says, the
// token check, and the record that is stored.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "sdk/account/requests/form_encoding.h"
#include "sdk/account/requests/service_texts.h"
#include "sdk/common/model/ascii_text.h"
#include "sdk/login/login_texts.h"
#include "sdk/login/redirect_handler.h"
#include "sdk/store/store_texts.h"
#include "tests/login/login_fixture.h"

namespace tavorn::testing {
namespace {

const std::string kCheck(service::kTokenCheckPath);

std::string EndOfLogin(const std::string& query) { return std::string(service::kEndOfLoginPrefix) + "done?" + query; }
std::string TokenQuery(const std::string& token) {
    return std::string(service::kRedirectTokenParam) + "=" + QueryEscape(token);
}

class RedirectTest : public LoginFlowTest {
protected:
    Outcome<LastLoginRecord> Redirect(const std::string& url, Platform platform = 1) {
        KvStoreHandle store = Open();
        auto got = Await<LastLoginRecord>([&](auto cb) {
            SharedRedirectHandler().HandleRedirect(store, url, platform, Callbacks<LastLoginRecord>{
                [store, cb](LastLoginRecord r) { store.closeStore(); cb.OnSuccess(std::move(r)); },
                [store, cb](SdkError e) { store.closeStore(); cb.OnError(std::move(e)); }});
        });
        return got;
    }
};

// Reading one parameter: the first well-formed pair of its name counts, with its
// key and value decoded; what follows "#" is not the query.
TEST(RedirectAddress, TheFirstWellFormedPairOfTheNameIsRead) {
    const std::string t(service::kRedirectTokenParam);
    const std::string escapedKey = "%" + std::string(1, "0123456789ABCDEF"[t[0] >> 4]) +
                                   std::string(1, "0123456789ABCDEF"[t[0] & 0xF]) + t.substr(1);
    const struct {
        std::string query;
        std::string want;
    } cases[] = {
        {t + "=first&" + t + "=second", "first"},
        {t + "=%zz&" + t + "=good", "good"},
        {t + "=a;b&" + t + "=good", "good"},
        {"x;y=1&" + t + "=good", "good"},
        {t + "=a+b%2Bc%25", "a b+c%"},
        {escapedKey + "=escaped-key", "escaped-key"},
        {"&&" + t + "=after-empty-pairs", "after-empty-pairs"},
        {t, ""},
        {"other=1", ""},
        {"other=1#" + t + "=in-fragment", ""},
    };
    for (const auto& c : cases) {
        const AddressText got = queryParam(EndOfLogin(c.query), t);
        EXPECT_FALSE(got.Error) << c.query;
        EXPECT_EQ(got.Value, c.want) << c.query;
    }
}

// Addresses that end before any request: the error comes from the address alone,
// on the calling thread, and nothing is stored.
TEST_F(RedirectTest, AddressesWithoutAUsableTokenFailBeforeAnyRequest) {
    const std::string table3000 = "no such thing";
    struct Case {
        std::string url;
        std::int64_t code;
        std::string message;  // exact, or a prefix when `prefix`
        bool prefix;
    };
    const std::string t1006 = StandardMessage(1006) + ", ";
    const Case cases[] = {
        {EndOfLogin("error=" + std::string(service::kRedirectUserBanValue)), 3006, StandardMessage(3006), false},
        {EndOfLogin("error=no+such%20thing"), 3000, table3000, false},
        {EndOfLogin("error=" + std::string(service::kRedirectUserBanValue) + "x"), 3000,
         std::string(service::kRedirectUserBanValue) + "x", false},
        {EndOfLogin(std::string(service::kRedirectTokenParam) + "=&error=" + std::string(service::kRedirectUserBanValue)),
         3006, StandardMessage(3006), false},
        {EndOfLogin("error="), 1006, t1006 + std::string(login_texts::kAddressMissingParam), true},
        {EndOfLogin("state=1"), 1006, t1006 + std::string(login_texts::kAddressMissingParam), true},
        {std::string(service::kEndOfLoginPrefix) + "done", 1006, t1006 + std::string(login_texts::kAddressMissingParam), true},
        // A broken escape skips the pair: there is no token then.
        {EndOfLogin(std::string(service::kRedirectTokenParam) + "=%zz"), 1006,
         t1006 + std::string(login_texts::kAddressMissingParam), true},
        {EndOfLogin(std::string(service::kRedirectTokenParam) + "=a;b"), 1006,
         t1006 + std::string(login_texts::kAddressMissingParam), true},
        {EndOfLogin(TokenQuery("tok") + "\x01"), 1006, t1006 + std::string(login_texts::kAddressUnparsable), true},
        {":done?" + TokenQuery("tok"), 1006, t1006 + std::string(login_texts::kAddressUnparsable), true},
        {"tavorn-cb://host:port/done?" + TokenQuery("tok"), 1006, t1006 + std::string(login_texts::kAddressUnparsable), true},
        {"tavorn-cb://done%zz?" + TokenQuery("tok"), 1006, t1006 + std::string(login_texts::kAddressUnparsable), true},
        {EndOfLogin(std::string(service::kRedirectTokenParam) + "=%FF%FEab"), 1006,
         t1006 + std::string(login_texts::kTokenNotUtf8), false},
        {EndOfLogin(std::string(service::kRedirectTokenParam) + "=%C0%AF"), 1006,
         t1006 + std::string(login_texts::kTokenNotUtf8), false},
    };
    Secret("%FF%FEab");
    Secret("%C0%AF");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        KvStoreHandle store = Open();
        std::optional<SdkError> error;
        bool succeeded = false;
        const auto caller = std::this_thread::get_id();
        bool sameThread = false;
        SharedRedirectHandler().HandleRedirect(store, c.url, 1, Callbacks<LastLoginRecord>{
            [&](LastLoginRecord) { succeeded = true; },
            [&](SdkError e) { error = e; sameThread = std::this_thread::get_id() == caller; }});
        store.closeStore();
        EXPECT_FALSE(succeeded);
        ASSERT_TRUE(error) << "not reported before the call returned";
        EXPECT_TRUE(sameThread);
        EXPECT_EQ(error->ErrorCode(), c.code);
        if (c.prefix)
            EXPECT_EQ(error->Message().rfind(c.message, 0), 0u) << error->Message();
        else
            EXPECT_EQ(error->Message(), c.message);
    }
    EXPECT_EQ(service_.Stats()["total"], 0);
    EXPECT_FALSE(StoredText());
}

TEST_F(RedirectTest, ATokenIsCheckedAndStoredWithTheAnswersFields) {
    const std::string token = service_.IssueToken();
    now_ = 1800000000;
    // A present token wins over an "error" beside it.
    auto got = Redirect(EndOfLogin("error=" + std::string(service::kRedirectUserBanValue) + "&" + TokenQuery(token)), 1);
    ASSERT_TRUE(got.value) << Describe(got.error);
    EXPECT_TRUE(got.storeFree);
    EXPECT_EQ(service_.Count(kCheck), 1);
    auto request = service_.Stats()["requests"].back();
    EXPECT_EQ(request["method"], "GET");
    EXPECT_EQ(request["query"][std::string(service::kTokenCheckParam)][0], token);
    EXPECT_EQ(request["headers"].count(AsciiLower(service::kSignatureHeader)), 0u);

    EXPECT_EQ(got.value->LoginPlatform, 1);
    EXPECT_EQ(got.value->LastInspectTime, 1800000000);
    EXPECT_EQ(got.value->TokenRet.AccessToken, token);
    EXPECT_EQ(got.value->TokenRet.OpenId.rfind("oid-", 0), 0u);
    EXPECT_GT(got.value->TokenRet.ExpiryTime, UnixSecondsNow());
    EXPECT_EQ(got.value->TokenRet.Scope, (std::vector<std::string>{"profile", "session"}));
    EXPECT_EQ(got.value->TokenRet.RefreshToken, "");  // the answer's refresh token is not kept

    // What is reported is what was written, in field order without blanks.
    auto text = StoredText();
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, RecordJsonText(*got.value));
    EXPECT_EQ(text->rfind(R"({"login_platform":1,"last_inspect_time":1800000000,"token_ret":{"expiry_time":)", 0), 0u)
        << *text;
    EXPECT_EQ(text->find("refresh_token"), std::string::npos);

    // The first of two token parameters is the one taken.
    auto first = Redirect(EndOfLogin(TokenQuery(token) + "&" + TokenQuery("second")));
    ASSERT_TRUE(first.value) << Describe(first.error);
    EXPECT_EQ(first.value->TokenRet.AccessToken, token);
}

TEST_F(RedirectTest, ACheckAnswerWithoutAValidTokenIs3007AndStoresNothing) {
    service_.SetBehaviour({{"secret", kSecret}, {"rules", {{{"path", kCheck}, {"json", nlohmann::json::object()}}}}});
    auto got = Redirect(EndOfLogin(TokenQuery(service_.IssueToken())));
    ASSERT_TRUE(got.error) << "logged in with " << (got.value ? got.value->TokenRet.OpenId : "");
    EXPECT_TRUE(got.storeFree);
    EXPECT_EQ(got.error->ErrorCode(), 3007);
    EXPECT_EQ(got.error->Message(), StandardMessage(3007) + ", " + std::string(login_texts::kCheckedTokenInvalid));
    EXPECT_FALSE(StoredText());
}

TEST_F(RedirectTest, TheTokenSentIsStoredWhateverTheAnswerCarries) {
    service_.SetBehaviour({{"secret", kSecret},
                           {"accept_any_token", true},
                           {"token", {{"access_token", "at-000000000000000000000000"}, {"refresh_token", "rt-111111111111111111111111"}}}});
    const std::string token = service_.IssueToken();
    auto got = Redirect(EndOfLogin(TokenQuery(token)));
    ASSERT_TRUE(got.value) << Describe(got.error);
    auto stored = StoredRecord();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->TokenRet.AccessToken, token);
    EXPECT_EQ(stored->TokenRet.RefreshToken, "");
}

// Tokens from the address are outside input: whatever bytes they hold, the stored
// record reads back with the same token.
TEST_F(RedirectTest, OddTokensAreStoredAndReadBackUnchanged) {
    service_.SetBehaviour({{"secret", kSecret}, {"accept_any_token", true}});
    const std::string tokens[] = {
        "quote\"back\\slash'apos",
        std::string("nul\0and\x01\x1f\x7f", 10),
        "tab\tnew\nline\rcr",
        "<script>&amp;\xE2\x80\xA8",
        "\xD1\x82\xD0\xBE\xD0\xBA\xD0\xB5\xD0\xBD \xE2\x9C\x93 \xF0\x9F\x8E\xAE",
        std::string(6000, 'k') + "end",
    };
    for (const auto& token : tokens) {
        SCOPED_TRACE(token.substr(0, 40));
        Secret(token);
        auto got = Redirect(EndOfLogin(TokenQuery(token)));
        ASSERT_TRUE(got.value) << Describe(got.error);
        EXPECT_EQ(got.value->TokenRet.AccessToken, token);
        EXPECT_EQ(service_.Stats()["requests"].back()["query"][std::string(service::kTokenCheckParam)][0], token);
        KvStoreHandle store = Open();
        auto loaded = Await<LastLoginRecord>([&](auto cb) { loadLoginRecord(store, cb); });
        store.closeStore();
        ASSERT_TRUE(loaded.value) << Describe(loaded.error);
        EXPECT_EQ(loaded.value->TokenRet.AccessToken, token);
    }
}

// Longer than any request line the service reads: a clear failure, nothing stored.
TEST_F(RedirectTest, ATokenTooLongToSendIsAClearError) {
    const std::string token = std::string(70000, 'L') + "tail";
    Secret(token.substr(0, 200));
    auto got = Redirect(EndOfLogin(TokenQuery(token)));
    ASSERT_TRUE(got.error);
    EXPECT_EQ(got.error->ErrorCode(), 1005);
    EXPECT_FALSE(StoredText());
}

TEST_F(RedirectTest, RefusalsFromTheTokenCheckWriteNothing) {
    const LastLoginRecord earlier = Record(86400, 0);
    Store(earlier);
    const std::string before = *StoredText();
    struct Case {
        nlohmann::json token;  // merged into the check's answer
        std::int64_t code;
    };
    const Case cases[] = {
        {{{"error", "invalid_grant"}}, 3005},
        {{{"error", "error_user_ban"}}, 3006},
        {{{"error", "no_such_error_text"}}, 3007},
        {{{"error", "Error_token"}}, 3007},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token.dump());
        service_.SetBehaviour({{"secret", kSecret}, {"token", c.token}});
        auto got = Redirect(EndOfLogin(TokenQuery(service_.IssueToken())));
        ASSERT_TRUE(got.error);
        EXPECT_TRUE(got.storeFree);
        EXPECT_EQ(got.error->ErrorCode(), c.code);
        EXPECT_EQ(got.error->Message(), StandardMessage(c.code));
        EXPECT_EQ(StoredText(), before);
    }
    // A token the service never issued.
    service_.SetBehaviour({{"secret", kSecret}});
    auto unknown = Redirect(EndOfLogin(TokenQuery("made-up")));
    ASSERT_TRUE(unknown.error);
    EXPECT_EQ(unknown.error->ErrorCode(), 3007);
    EXPECT_EQ(StoredText(), before);
}

TEST_F(RedirectTest, AFailedCheckIs1005QuotingTheInnerFailure) {
    const std::string path(service::kTokenCheckPath);
    const nlohmann::json rules[] = {
        {{"path", path}, {"body", "<html>not json</html>"}},
        {{"path", path}, {"body", "{\"access_token\":\"at-truncated"}},
        {{"path", path}, {"status", 403}, {"json", {{"error", "forbidden"}}}},
        {{"path", path}, {"json", {1, 2}}},
        {{"path", path}, {"drop", "reset"}, {"times", 4}},
    };
    Secret("at-truncated");
    for (const auto& rule : rules) {
        SCOPED_TRACE(rule.dump());
        service_.SetBehaviour({{"secret", kSecret}, {"rules", {rule}}});
        auto got = Redirect(EndOfLogin(TokenQuery(service_.IssueToken())));
        ASSERT_TRUE(got.error);
        EXPECT_EQ(got.error->ErrorCode(), 1005);
        const std::string inner =
            StandardMessage(1005) + ", " + std::string(login_texts::kCheckFailed) + NewSdkError(1005).Error() + ", ";
        EXPECT_EQ(got.error->Message().rfind(inner, 0), 0u) << got.error->Message();
        EXPECT_GT(got.error->Message().size(), inner.size());
        EXPECT_FALSE(StoredText());
    }
}

TEST_F(RedirectTest, AFailedWriteReportsTheStoresErrorNotTheRecord) {
    KvStoreHandle store = Open();
    store.closeStore();  // every write on it fails
    auto got = Await<LastLoginRecord>([&](auto cb) {
        SharedRedirectHandler().HandleRedirect(store, EndOfLogin(TokenQuery(service_.IssueToken())), 1, cb);
    });
    ASSERT_TRUE(got.error);
    EXPECT_EQ(service_.Count(kCheck), 1);
    EXPECT_EQ(got.error->Message().rfind(store_texts::kClosedStoreError, 0), 0u) << got.error->Message();
    const std::string tail = ", " + std::string(login_texts::kNotStored);
    EXPECT_EQ(got.error->Message().substr(got.error->Message().size() - tail.size()), tail);
    EXPECT_FALSE(StoredText());
}

// A callback that throws is the caller's fault; it is not answered by a second report.
TEST_F(RedirectTest, AThrowingCallbackIsReportedToOnce) {
    KvStoreHandle store = Open();
    std::atomic<int> calls{0};
    std::promise<void> called;
    SharedRedirectHandler().HandleRedirect(store, EndOfLogin(TokenQuery(service_.IssueToken())), 1,
                                           Callbacks<LastLoginRecord>{[&](LastLoginRecord) {
                                                                          ++calls;
                                                                          called.set_value();
                                                                          throw std::runtime_error("host fault");
                                                                      },
                                                                      [&](SdkError) { ++calls; }});
    ASSERT_EQ(called.get_future().wait_for(kStoreWait), std::future_status::ready);
    store.closeStore();
    // The store is free once the flow's own work has ended; a second report would
    // have come before that.
    EXPECT_TRUE(StoredText());
    EXPECT_EQ(calls, 1);

    std::atomic<int> errors{0};
    KvStoreHandle second = Open();
    SharedRedirectHandler().HandleRedirect(second, EndOfLogin("error=x"), 1, Callbacks<LastLoginRecord>{
        [&](LastLoginRecord) { ++errors; }, [&](SdkError) { ++errors; throw 1; }});
    second.closeStore();
    EXPECT_EQ(errors, 1);
}

}  // namespace
}  // namespace tavorn::testing
