// What only a database server brings: two backends that share it, a server that goes away while
// a backend runs, a server that is not there at the start, and databases of other versions.

#include <sys/wait.h>

#include <cstdlib>
#include <functional>
#include <future>
#include <set>
#include <thread>

#include "BackendTestSupport.h"
#include "TempDir.h"
#include "TestDatabase.h"

namespace vorna::backend::test {
namespace {

using nlohmann::json;
using vorna::test::TempDir;
using vorna::test::TestDatabaseServer;

constexpr const char* kBoundary = "Boundary-6F1C2A7E-3B0D-4E59-9A41-C5D2E8F70B13";

// A schema of its own on the server the run uses, dropped at the end.
class Database {
public:
    explicit Database(TestDatabaseServer server)
        : server_(std::move(server)), name_(server_.createSchema()) {}
    ~Database() {
        try {
            server_.dropSchema(name_);
        } catch (...) {
        }
    }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    std::string url() const { return server_.urlOfSchema(name_); }
    std::string query(const std::string& sql) const { return server_.query(name_, sql); }

private:
    TestDatabaseServer server_;
    std::string name_;
};

// A PostgreSQL server of the test's own, for what must not happen to the one the other tests
// share: it is stopped and started again.
class OwnServer {
public:
    OwnServer() : started_(fixture("start")) {}
    ~OwnServer() { fixture("stop"); }
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    // Empty when it runs; else why not.
    std::string failure() const {
        if (started_) {
            return {};
        }
        const std::string reason = TestDatabaseServer::fromFile(state_ / "server").skipReason();
        return reason.empty() ? "postgres-fixture.sh start failed" : reason;
    }
    TestDatabaseServer server() const { return TestDatabaseServer::fromFile(state_ / "server"); }
    bool halt() { return fixture("halt"); }
    bool resume() { return fixture("resume"); }

private:
    bool fixture(const std::string& command) {
        const std::string line = std::string("'") + VORNA_POSTGRES_FIXTURE + "' " + command + " '" +
                                 state_.path().string() + "' >/dev/null 2>&1";
        const int status = std::system(line.c_str());
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    TempDir state_;
    bool started_;
};

BackendProcess::Options optionsFor(const std::string& database,
                                   std::vector<std::string> extraArguments = {}) {
    BackendProcess::Options options;
    options.executable = VORNA_BACKEND_EXECUTABLE;
    options.clients = {{kClientId, kClientSecret}};
    options.database = database;
    options.extraArguments = std::move(extraArguments);
    return options;
}

HttpAnswer postJson(const BackendProcess& backend, const std::string& token,
                    const std::string& path, const std::string& body) {
    return backend.request("POST", path, body,
                           {{"Authorization", "Bearer " + token},
                            {"Accept", "application/json"},
                            {"Content-Type", "application/json"}});
}

HttpAnswer upload(const BackendProcess& backend, const std::string& token,
                  const std::string& bytes) {
    const std::string body = std::string("--") + kBoundary +
                             "\r\nContent-Disposition: form-data; name=\"file\"; "
                             "filename=\"screenshot.jpg\"\r\nContent-Type: image/jpeg\r\n\r\n" +
                             bytes + "\r\n--" + kBoundary + "--\r\n";
    return backend.request("POST", "/api/1.0/files", body,
                           {{"Content-Type", std::string("multipart/form-data; boundary=") +
                                                 kBoundary + ", application/json"},
                            {"Authorization", "Bearer " + token}});
}

HttpAnswer postReport(const BackendProcess& backend, const std::string& token,
                      const std::string& description, const std::string& screenshotUrl = {}) {
    json document = {{"description", description}, {"os", "iOS"}, {"platform", "iOS"}};
    if (!screenshotUrl.empty()) {
        document["screenshot_url"] = screenshotUrl;
    }
    return postJson(backend, token, std::string("/api/1.0/issue_tracking/apps/") + kBundleId,
                    document.dump(2));
}

std::string pathOf(const std::string& url) {
    const std::size_t slash = url.find('/', url.find("://") + 3);
    return url.substr(slash);
}

// The log of a backend that did not start, from BackendProcess's complaint.
std::string failedStartLog(const std::function<void()>& start) {
    try {
        start();
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("exit status 1"), std::string::npos) << message;
        const std::size_t log = message.find("its log:\n");
        return log == std::string::npos ? message : message.substr(log + 9);
    }
    ADD_FAILURE() << "the backend started";
    return {};
}

std::optional<TestDatabaseServer> sharedServer() {
    return TestDatabaseServer::fromEnvironment();
}

#define REQUIRE_SERVER(server)                                            \
    const auto server = sharedServer();                                   \
    if (!server) {                                                        \
        GTEST_SKIP() << "VORNA_TEST_DATABASE names no PostgreSQL server"; \
    }

TEST(PostgresStore, TwoBackendsOnOneDatabaseAndFilesDirectoryServeOneKit) {
    REQUIRE_SERVER(server);
    const Database database(*server);
    const TempDir files;
    const std::vector<std::string> shared = {"--files-dir", files.path().string()};

    // Started at once: the schema is created once, under the lock, and both come up.
    auto starting = std::async(std::launch::async, [&] {
        return std::make_unique<BackendProcess>(optionsFor(database.url(), shared));
    });
    BackendProcess a(optionsFor(database.url(), shared));
    const std::unique_ptr<BackendProcess> b = starting.get();
    EXPECT_EQ(database.query("SELECT count(*), max(version) FROM schema_version"), "1|2");

    // A token from one is good on the other; a file uploaded to one is served by the other.
    const std::string token = a.accessToken(kClientId, kClientSecret);
    ASSERT_EQ(
        postJson(*b, token, "/api/1.0/issue_tracking/apps",
                 std::string(R"({"bundle_id":")") + kBundleId + R"(","os":"iOS","platform":"iOS"})")
            .status,
        200);
    const std::string picture(200 * 1024, '\xd8');
    const HttpAnswer uploaded = upload(a, token, picture);
    ASSERT_EQ(uploaded.status, 200) << uploaded.body;
    const std::string url = uploaded.json().at("url");
    const HttpAnswer served = b->request("GET", pathOf(url));
    EXPECT_EQ(served.status, 200);
    EXPECT_TRUE(served.body == picture) << "the file as uploaded, from the other backend";

    // Reports sent to either at once get ids of their own and are listed by both.
    const auto send = [&](const BackendProcess& backend, const std::string& name) {
        std::vector<long long> ids;
        for (int i = 0; i < 10; ++i) {
            const HttpAnswer answer = postReport(backend, token, name + std::to_string(i), url);
            EXPECT_EQ(answer.status, 200) << answer.body;
            ids.push_back(answer.status == 200 ? answer.json().at("id").get<long long>() : -1);
        }
        return ids;
    };
    auto toB = std::async(std::launch::async, send, std::cref(*b), "SentToB");
    const std::vector<long long> idsA = send(a, "SentToA");
    const std::vector<long long> idsB = toB.get();
    std::set<long long> ids(idsA.begin(), idsA.end());
    ids.insert(idsB.begin(), idsB.end());
    EXPECT_EQ(ids.size(), 20u);

    for (const BackendProcess* backend : {&a, b.get()}) {
        const json listed = backend->reports();
        ASSERT_EQ(listed.size(), 20u);
        std::set<long long> listedIds;
        for (const json& report : listed) {
            listedIds.insert(report.at("id").get<long long>());
        }
        EXPECT_EQ(listedIds, ids);
        const HttpAnswer page = backend->request("GET", "/reports");
        EXPECT_EQ(page.status, 200);
        EXPECT_NE(page.body.find("SentToA9"), std::string::npos);
        EXPECT_NE(page.body.find("SentToB9"), std::string::npos);
    }
    BackendTest::expectCleanStop(a);
    BackendTest::expectCleanStop(*b);
}

TEST(PostgresStore, ServerAwayAnswers503AndTheBackendRecoversWithNothingLost) {
    OwnServer own;
    if (!own.failure().empty()) {
        GTEST_SKIP() << own.failure();
    }
    const Database database(own.server());
    BackendProcess backend(optionsFor(database.url()));
    const std::string token = backend.accessToken(kClientId, kClientSecret);
    const HttpAnswer before = postReport(backend, token, "Before the server went away");
    ASSERT_EQ(before.status, 200) << before.body;
    const HttpAnswer fileBefore = upload(backend, token, "before");
    ASSERT_EQ(fileBefore.status, 200) << fileBefore.body;

    ASSERT_TRUE(own.halt());
    const HttpAnswer tokenAnswer =
        backend.request("POST", "/auth/oauth2/token",
                        std::string("grant_type=client_credentials&client_id=") + kClientId +
                            "&client_secret=" + kClientSecret,
                        {{"Content-Type", "application/x-www-form-urlencoded"}});
    EXPECT_EQ(tokenAnswer.status, 503) << tokenAnswer.body;
    const HttpAnswer reportAnswer = postReport(backend, token, "While it is away");
    EXPECT_EQ(reportAnswer.status, 503) << reportAnswer.body;
    EXPECT_NE(reportAnswer.body.find("database is unavailable"), std::string::npos)
        << reportAnswer.body;
    EXPECT_EQ(upload(backend, token, "while away").status, 503);
    EXPECT_EQ(backend.request("GET", "/api/reports").status, 503);

    // Back again: the same backend, the same token, without a restart.
    ASSERT_TRUE(own.resume());
    const HttpAnswer after = postReport(backend, token, "After it came back");
    ASSERT_EQ(after.status, 200) << after.body;
    EXPECT_EQ(upload(backend, token, "after").status, 200);

    const json listed = backend.reports();
    ASSERT_EQ(listed.size(), 2u) << "what was refused is not there, what was accepted is";
    EXPECT_EQ(listed[0].at("description"), "After it came back");
    EXPECT_EQ(listed[1].at("description"), "Before the server went away");
    EXPECT_EQ(backend.request("GET", pathOf(fileBefore.json().at("url"))).body, "before");
    BackendTest::expectCleanStop(backend);
}

TEST(PostgresStart, ServerOrDatabaseThatCannotBeReachedStopsStartWithOneLine) {
    REQUIRE_SERVER(server);
    const std::string unreachable = "postgresql://vorna:secret-word@127.0.0.1:1/vorna";
    const std::string log =
        failedStartLog([&] { BackendProcess backend(optionsFor(unreachable)); });
    EXPECT_EQ(log.find('\n'), log.size() - 1) << "one line:\n" << log;
    EXPECT_TRUE(log.starts_with(
        "vorna-backend: cannot use the database postgresql://vorna:***@127.0.0.1:1/vorna: "))
        << log;
    EXPECT_NE(log.find("Connection refused"), std::string::npos) << log;
    EXPECT_EQ(log.find("secret-word"), std::string::npos) << "no password in the log";

    const std::string missing = server->urlOf("vorna_no_such_database");
    const std::string missingLog =
        failedStartLog([&] { BackendProcess backend(optionsFor(missing)); });
    EXPECT_EQ(missingLog.find('\n'), missingLog.size() - 1) << missingLog;
    EXPECT_NE(missingLog.find("\"vorna_no_such_database\" does not exist"), std::string::npos)
        << missingLog;
}

// The tables as a backend of schema 1 left them, before applications had owners.
constexpr const char* kSchemaOne = R"sql(
CREATE TABLE schema_version(version INTEGER NOT NULL);
INSERT INTO schema_version VALUES(1);
CREATE TABLE tokens(token TEXT PRIMARY KEY, client_id TEXT NOT NULL, bundle_id TEXT,
    created_at BIGINT NOT NULL, expires_at BIGINT NOT NULL);
CREATE TABLE apps(bundle_id TEXT PRIMARY KEY, os TEXT NOT NULL DEFAULT '',
    platform TEXT NOT NULL DEFAULT '', archived BOOLEAN NOT NULL DEFAULT false,
    registered BOOLEAN NOT NULL DEFAULT false, created_at TEXT NOT NULL);
CREATE TABLE branding(id INTEGER PRIMARY KEY CHECK (id = 1), body BYTEA NOT NULL,
    updated_at TEXT NOT NULL);
CREATE TABLE files(id TEXT PRIMARY KEY, file_name BYTEA NOT NULL, mime_type BYTEA NOT NULL,
    size BIGINT NOT NULL, client_id TEXT NOT NULL, uploaded_at TEXT NOT NULL);
CREATE TABLE reports(id BIGSERIAL PRIMARY KEY, bundle_id TEXT NOT NULL, received_at TEXT NOT NULL,
    report_type TEXT NOT NULL, description TEXT NOT NULL, tester_email TEXT NOT NULL,
    client_id TEXT NOT NULL, body BYTEA NOT NULL);
CREATE INDEX reports_by_bundle ON reports(bundle_id, id);
INSERT INTO apps(bundle_id, created_at) VALUES('com.example.reported', 'then'),
    ('com.example.quiet', 'then');
INSERT INTO reports(bundle_id, received_at, report_type, description, tester_email, client_id,
    body) VALUES('com.example.reported', 'then', '', 'old', '', 'first-client', '{}'),
    ('com.example.reported', 'then', '', 'older', '', 'second-client', '{}');
)sql";

TEST(PostgresStart, OlderSchemaIsUpgradedAndNewerOneIsRefused) {
    REQUIRE_SERVER(server);
    const Database database(*server);
    database.query(kSchemaOne);

    BackendProcess backend(optionsFor(database.url()));
    EXPECT_EQ(database.query("SELECT version FROM schema_version"), "2");
    // An application goes to the client of its first report; one without reports to nobody.
    EXPECT_EQ(database.query("SELECT bundle_id || ':' || coalesce(owner_client_id, '-') FROM apps "
                             "ORDER BY bundle_id"),
              "com.example.quiet:-\ncom.example.reported:first-client");
    EXPECT_EQ(backend.reports().size(), 2u) << "the reports kept";
    backend.stop();

    database.query("UPDATE schema_version SET version = 99");
    const std::string log = failedStartLog([&] { backend.restart(); });
    const std::string lastLine = log.substr(log.rfind('\n', log.size() - 2) + 1);
    EXPECT_TRUE(lastLine.starts_with("vorna-backend: cannot use the database postgresql://"))
        << log;
    EXPECT_TRUE(
        lastLine.ends_with(": the database was written by a newer vorna-backend "
                           "(schema 99)\n"))
        << log;
    EXPECT_EQ(database.query("SELECT version FROM schema_version"), "99") << "left as it was";
}

}  // namespace
}  // namespace vorna::backend::test
