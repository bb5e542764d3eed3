#include <fstream>

#include "BackendTestSupport.h"
#include "RawClient.h"

namespace vorna::backend::test {
namespace {

using nlohmann::json;

// Base64 of "test-client:" and of "xxx": joined, a Basic credential with a secret of x's.
constexpr const char* kTestClientPrefix = "dGVzdC1jbGllbnQ6";
constexpr const char* kThreeX = "eHh4";

// A client whose id and secret hold the characters that form encoding changes.
constexpr const char* kRawId = "raw+client";
constexpr const char* kRawSecret = "s3+cr%t/=x";

class TokenEndpointTest : public ::testing::Test {
protected:
    void SetUp() override {
        BackendProcess::Options options;
        options.executable = VORNA_BACKEND_EXECUTABLE;
        options.clients = {{kClientId, kClientSecret}, {kRawId, kRawSecret}};
        backend_ = std::make_unique<BackendProcess>(options);
    }
    void TearDown() override { BackendTest::expectCleanStop(*backend_); }

    HttpAnswer tokenRequest(const std::string& body, Headers headers = {}) {
        headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
        return backend_->request("POST", "/auth/oauth2/token", body, headers);
    }

    // Every token answer, granted or refused, must not be cached on the way.
    static void expectNotCacheable(const HttpAnswer& answer, const std::string& what) {
        EXPECT_EQ(answer.header("Cache-Control"), "no-store") << what;
        EXPECT_EQ(answer.header("Pragma"), "no-cache") << what;
    }

    std::unique_ptr<BackendProcess> backend_;
};

TEST_F(TokenEndpointTest, ClientsAuthenticateByBasicOrByTheFormAndErrorsFollowOAuth2) {
    struct Case {
        const char* what;
        const char* authorization;  // nullptr: no header
        std::string body;
        int status;
        const char* error;  // nullptr: a token
    };
    const std::string grant = "grant_type=client_credentials";
    const std::vector<Case> cases = {
        {"Basic as it stands", "Basic cmF3K2NsaWVudDpzMytjciV0Lz14", grant, 200, nullptr},
        {"Basic form-encoded", "Basic cmF3JTJCY2xpZW50OnMzJTJCY3IlMjV0JTJGJTNEeA==", grant, 200,
         nullptr},
        {"Basic and the same client_id",
         "Basic dGVzdC1jbGllbnQ6dGVzdC1zZWNyZXQ=", grant + "&client_id=test-client", 200, nullptr},
        {"form as the kit sends it", nullptr,
         grant + "&client_id=raw+client&client_secret=s3+cr%t/=x", 200, nullptr},
        {"wrong secret", "Basic cmF3K2NsaWVudDp3cm9uZw==", grant, 401, "invalid_client"},
        {"not base64", "Basic !!!", grant, 401, "invalid_client"},
        {"no colon", "Basic dGVzdC1jbGllbnQtd2l0aG91dC1jb2xvbg==", grant, 401, "invalid_client"},
        {"another scheme", "Bearer abc", grant, 401, "invalid_client"},
        {"Basic and client_secret", "Basic dGVzdC1jbGllbnQ6dGVzdC1zZWNyZXQ=",
         grant + "&client_secret=test-secret", 400, "invalid_request"},
        {"Basic and another client_id", "Basic dGVzdC1jbGllbnQ6dGVzdC1zZWNyZXQ=",
         grant + "&client_id=raw+client", 400, "invalid_request"},
        {"no grant_type", "Basic dGVzdC1jbGllbnQ6dGVzdC1zZWNyZXQ=", "", 400, "invalid_request"},
        {"empty grant_type", "Basic dGVzdC1jbGllbnQ6dGVzdC1zZWNyZXQ=", "grant_type=", 400,
         "invalid_request"},
        {"password grant", "Basic dGVzdC1jbGllbnQ6dGVzdC1zZWNyZXQ=", "grant_type=password", 400,
         "unsupported_grant_type"},
        {"repeated secret", nullptr,
         grant + "&client_id=test-client&client_secret=test-secret&client_secret=x", 400,
         "invalid_request"},
        {"no credentials", nullptr, grant + "&client_id=test-client", 400, "invalid_request"},
    };
    for (const auto& c : cases) {
        Headers headers;
        if (c.authorization != nullptr) {
            headers.emplace_back("Authorization", c.authorization);
        }
        const HttpAnswer answer = tokenRequest(c.body, headers);
        EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.body;
        expectNotCacheable(answer, c.what);
        const json body = answer.json();
        if (c.error == nullptr) {
            const std::string token = body.at("access_token");
            EXPECT_EQ(backend_
                          ->request("GET", "/api/1.0/white-labeling", "",
                                    {{"Authorization", "Bearer " + token}})
                          .status,
                      404)
                << c.what << ": the token is accepted (no branding is set)";
            continue;
        }
        EXPECT_EQ(body.at("error"), c.error) << c.what;
        EXPECT_FALSE(body.at("error_description").get<std::string>().empty()) << c.what;
        if (c.status == 401) {
            EXPECT_EQ(answer.header("WWW-Authenticate"), "Basic realm=\"vorna\"") << c.what;
        }
    }

    const HttpAnswer twoHeaders =
        tokenRequest(grant, {{"Authorization", "Basic dGVzdC1jbGllbnQ6dGVzdC1zZWNyZXQ="},
                             {"Authorization", "Basic dGVzdC1jbGllbnQ6dGVzdC1zZWNyZXQ="}});
    EXPECT_EQ(twoHeaders.status, 400);
    EXPECT_EQ(twoHeaders.json().at("error"), "invalid_request");
}

TEST_F(TokenEndpointTest, OverlongBasicCredentialsAreRefusedWithAReadableAnswer) {
    // 5 KB passes the HTTP layer and meets the credential length bound; 100 KB is beyond the
    // longest header line the HTTP layer reads, which refuses the head before any endpoint.
    const auto overlong = [this](std::size_t secretKiB) {
        std::string credentials = kTestClientPrefix;
        for (std::size_t i = 0; i < secretKiB * 1024 / 3; ++i) {
            credentials += kThreeX;
        }
        return tokenRequest("grant_type=client_credentials",
                            {{"Authorization", "Basic " + credentials}});
    };
    const HttpAnswer five = overlong(5);
    EXPECT_EQ(five.status, 400);
    EXPECT_EQ(five.json().at("error"), "invalid_request") << five.body;
    expectNotCacheable(five, "5 KiB");

    const HttpAnswer hundred = overlong(100);
    EXPECT_EQ(hundred.status, 431);
    EXPECT_NE(hundred.body.find("header line is longer than"), std::string::npos) << hundred.body;

    EXPECT_NO_THROW(backend_->accessToken(kClientId, kClientSecret)) << "still serving";
}

TEST_F(TokenEndpointTest, FormFloodsCostNoMemoryAndTheKitsRequestIsJournaledAsSent) {
    const long idleKiB = peakResidentKiB(backend_->pid());
    const std::string flood(32 * 1024 * 1024, '&');
    const HttpAnswer refused = tokenRequest(flood);
    EXPECT_EQ(refused.status, 413);
    EXPECT_EQ(refused.json().at("error"), "invalid_request");
    expectNotCacheable(refused, "32 MiB");

    const HttpAnswer underTheLimit = tokenRequest(std::string(60 * 1024, '&'));
    EXPECT_EQ(underTheLimit.status, 400);
    EXPECT_EQ(underTheLimit.json().at("error_description"), "grant_type is required");
    std::string manyFields;
    for (int i = 0; i < 100; ++i) {
        manyFields += "scope=a&";
    }
    EXPECT_EQ(tokenRequest(manyFields + "grant_type=client_credentials").status, 400);

#ifndef VORNA_BACKEND_SANITIZED
    const long peakKiB = peakResidentKiB(backend_->pid());
    ASSERT_GT(idleKiB, 0);
    EXPECT_LT(peakKiB - idleKiB, 8 * 1024) << "idle " << idleKiB << " KiB, peak " << peakKiB;
#else
    (void)idleKiB;
#endif

    backend_->clearRequests();
    const std::string kitBody =
        "grant_type=client_credentials&client_id=test-client&client_secret=test-secret";
    ASSERT_EQ(tokenRequest(kitBody).status, 200);
    const json journal = backend_->requests();
    ASSERT_EQ(journal.size(), 1u) << journal.dump();
    EXPECT_EQ(journal[0].at("body"), kitBody);
    EXPECT_EQ(journal[0].at("body_size"), kitBody.size());
}

}  // namespace
}  // namespace vorna::backend::test
