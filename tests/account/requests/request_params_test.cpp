// How a request's parameters become a query string, a form body, a JSON body and a
// signature.
#include <gtest/gtest.h>

#include <memory>

#include "sdk/account/requests/client_info.h"
#include "sdk/account/requests/hmac_sha256.h"
#include "sdk/account/requests/request.h"
#include "sdk/common/config/sdk_config.h"

namespace tavorn {
namespace {

Request WithParams(Params p) {
    Request r;
    r.Params = std::move(p);
    return r;
}

TEST(RequestParamsTest, FormValuesAndEncoding) {
    Request r = WithParams({
        {"b", "x y"},
        {"a", "1&2"},
        {"none", nullptr},
        {"flag", true},
        {"n", -42},
        {"f", 0.5},
        {"tiny", 1e-7},
        {"texts", std::vector<std::string>{"p", "q"}},
        {"empty", std::vector<std::string>{}},
        {"values", ParamList{1, "two", false}},
        {"no_values", ParamList{}},
        {"rec", ParamRecord{{"k", "v"}}},
    });
    UrlValues v = r.ParamsToUrlValues();
    EXPECT_EQ(v.count("none"), 0u);
    EXPECT_EQ(v.count("empty"), 0u);
    EXPECT_EQ(v.count("no_values"), 0u);
    EXPECT_EQ(v["texts"], (std::vector<std::string>{"p", "q"}));
    EXPECT_EQ(v["values"], (std::vector<std::string>{"1", "two", "false"}));
    EXPECT_EQ(v["flag"], std::vector<std::string>{"true"});
    EXPECT_EQ(v["tiny"], std::vector<std::string>{"1e-7"});
    EXPECT_EQ(r.encodeParams(),
              "a=1%262&b=x+y&f=0.5&flag=true&n=-42&rec=%7B%22k%22%3A%22v%22%7D&texts=p&texts=q&tiny=1e-7&"
              "values=1&values=two&values=false");

    // Only letters, digits and - _ . ~ stay as they are.
    EXPECT_EQ(WithParams({{"k =", "-_.~/\xc3\xa9+%"}}).encodeParams(), "k+%3D=-_.~%2F%C3%A9%2B%25");
}

TEST(RequestParamsTest, AbsentAndEmptyParams) {
    Request none;
    EXPECT_TRUE(none.ParamsToUrlValues().empty());
    EXPECT_EQ(none.encodeParams(), "");
    EXPECT_EQ(none.paramsJson(), "");
    Request empty = WithParams({});
    EXPECT_EQ(empty.encodeParams(), "");
    EXPECT_EQ(empty.paramsJson(), "{}");
}

TEST(RequestParamsTest, ParamsJsonIsEmptyWhenNotWritable) {
    EXPECT_EQ(WithParams({{"b", 1}, {"a", "<&>"}}).paramsJson(), R"({"a":"\u003c\u0026\u003e","b":1})");
    EXPECT_EQ(WithParams({{"x", 1.0 / 0.0}}).paramsJson(), "");
}

TEST(RequestParamsTest, HmacSha256Vectors) {
    // RFC 4231 cases 1 and 2, plus the empty key and message.
    EXPECT_EQ(HmacSha256Hex(std::string(20, '\x0b'), "Hi There"),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    EXPECT_EQ(HmacSha256Hex("Jefe", "what do ya want for nothing?"),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_EQ(HmacSha256Hex("", ""), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
    // A key longer than the block is hashed first (RFC 4231 case 6).
    EXPECT_EQ(HmacSha256Hex(std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First"),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

TEST(RequestParamsTest, SignatureUsesConfiguredSecretOrEmptyKey) {
    Request r = WithParams({{"app_id", 7}, {"data", ParamRecord{{"mac_address", ""}}}});
    const std::string message = R"({"app_id":7,"data":{"mac_address":""}})";
    HmacSignatureEncryptor signer;

    PublishConfig(nullptr);
    EXPECT_EQ(signer.GenerateRequestSignature(r), HmacSha256Hex("", message));

    auto config = std::make_shared<SdkConfig>();
    config->AppSecret = "s3cret";
    PublishConfig(config);
    EXPECT_EQ(signer.GenerateRequestSignature(r), HmacSha256Hex("s3cret", message));
    PublishConfig(nullptr);
}

TEST(RequestParamsTest, HeadersInCanonicalForm) {
    EXPECT_EQ(CanonicalHeaderName("content-type"), "Content-Type");
    EXPECT_EQ(CanonicalHeaderName("X-TAVORN-signature"), "X-Tavorn-Signature");

    Request r = WithParams({{"a", 1}});
    HttpHeaders h;
    setHeaders(r, h);
    EXPECT_FALSE(h.Has("X-Tavorn-Signature"));
    EXPECT_NE(h.Get("X-Tavorn-Client-Info"), "");

    // Signed also when there is nothing to sign; the signature comes first.
    PublishConfig(nullptr);
    Request nothing;
    nothing.SignatureEncryptor = std::make_shared<HmacSignatureEncryptor>();
    HttpHeaders signed_headers;
    setHeaders(nothing, signed_headers);
    ASSERT_EQ(signed_headers.Fields().size(), 2u);
    EXPECT_EQ(signed_headers.Fields()[0].first, "X-Tavorn-Signature");
    EXPECT_EQ(signed_headers.Fields()[0].second, "hmac-sha256=" + HmacSha256Hex("", ""));
    EXPECT_EQ(signed_headers.Fields()[1].first, "X-Tavorn-Client-Info");
}

TEST(RequestParamsTest, ClientInfoCarriesVersionHostAndLocale) {
    const std::string info = ClientInfo();
    const std::string lead = "tavorn-pc-sdk/1.0.0 (host=";
    ASSERT_EQ(info.compare(0, lead.size(), lead), 0) << info;
    const size_t os = info.find("; os=windows; locale=");
    ASSERT_NE(os, std::string::npos) << info;
    EXPECT_GT(os, lead.size()) << "host name missing: " << info;
    const size_t region = info.find("; region=", os);
    ASSERT_NE(region, std::string::npos) << info;
    EXPECT_GT(region, os + 21) << "locale missing: " << info;
    EXPECT_EQ(info.back(), ')');
    EXPECT_GT(info.size(), region + 10) << "region missing: " << info;
}

}  // namespace
}  // namespace tavorn
