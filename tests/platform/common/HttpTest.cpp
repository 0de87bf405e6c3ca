#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/common/Http.h"
#include "tests/support/RawSocketServer.h"
#include "tests/support/TempDir.h"

using platform::HttpLimits;
using platform::HttpSession;
using platform::HttpUrl;

// A log line names the server only: a path, a query or a fragment may carry a token, and the
// fragment is never sent.
TEST(HttpUrl, SplitsOriginAndTargetRefusesCredentialsAndLogsTheServerOnly) {
  struct Case {
    const char* url;
    const char* origin;  // nullptr: refused
    const char* target;
    const char* forLog;
  };
  for (const Case& c : {
           Case{"https://config.example:8443/v1/config?token=s3cret", "https://config.example:8443",
                "/v1/config?token=s3cret", "https://config.example:8443"},
           Case{"http://127.0.0.1:8080", "http://127.0.0.1:8080", "/", "http://127.0.0.1:8080"},
           Case{"http://host?key=s3cret", "http://host", "/?key=s3cret", "http://host:80"},
           Case{"https://config.example/s3cret-token/config", "https://config.example", "/s3cret-token/config",
                "https://config.example:443"},
           Case{"https://config.example/config#s3cret", "https://config.example", "/config",
                "https://config.example:443"},
           Case{"http://host#s3cret", "http://host", "/", "http://host:80"},
           Case{"http://[::1]:9000/c?x=1#s3cret", "http://[::1]:9000", "/c?x=1", "http://[::1]:9000"},
           Case{"https://user:s3cret@config.example/config", nullptr, nullptr, nullptr},
           Case{"https://s3cret@config.example/config", nullptr, nullptr, nullptr},
           Case{"ftp://config.example/config", nullptr, nullptr, nullptr},
           Case{"https:///config", nullptr, nullptr, nullptr},
           Case{"config.example/config", nullptr, nullptr, nullptr},
           Case{"http://host:0/", nullptr, nullptr, nullptr},
           Case{"http://host:65536/", nullptr, nullptr, nullptr},
           Case{"http://host:8x/", nullptr, nullptr, nullptr},
           Case{"http://host:/", nullptr, nullptr, nullptr},
           Case{"http://[::1/", nullptr, nullptr, nullptr},
       }) {
    const std::optional<HttpUrl> url = HttpUrl::Parse(c.url);
    ASSERT_EQ(url.has_value(), c.origin != nullptr) << c.url;
    if (!url) continue;
    EXPECT_EQ(url->origin, c.origin);
    EXPECT_EQ(url->target, c.target);
    EXPECT_EQ(url->ForLog(), c.forLog);
  }
}

namespace {

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
  void operator()(X509* cert) const { X509_free(cert); }
};

// A self-signed certificate for `subjectAltName` (e.g. "IP:127.0.0.1"), valid for an hour.
std::pair<std::unique_ptr<EVP_PKEY, KeyFree>, std::unique_ptr<X509, CertFree>> SelfSigned(const char* subjectAltName) {
  std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_EC_gen("P-256"));
  std::unique_ptr<X509, CertFree> cert(X509_new());
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("slabway test"), -1, -1,
                             0);
  X509_set_issuer_name(cert.get(), name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
  X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, subjectAltName);
  X509_add_ext(cert.get(), san, -1);
  X509_EXTENSION_free(san);
  X509_sign(cert.get(), key.get(), EVP_sha256());
  return {std::move(key), std::move(cert)};
}

// An HTTPS server on 127.0.0.1 answering GET /config.
struct HttpsServer {
  httplib::SSLServer https;
  int port = 0;
  std::thread thread;
  HttpsServer(X509* cert, EVP_PKEY* key) : https(cert, key) {
    https.Get("/config", [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "text/plain"); });
    port = https.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { https.listen_after_bind(); });
    while (!https.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~HttpsServer() {
    https.stop();
    thread.join();
  }
};

// Points OpenSSL's default trust store at one file for the life of the object.
struct TrustOnly {
  explicit TrustOnly(const std::string& file) { setenv("SSL_CERT_FILE", file.c_str(), 1); }
  ~TrustOnly() { unsetenv("SSL_CERT_FILE"); }
};

}  // namespace

TEST(Https, OnlyACertificateTheSystemTrustsForThisHostIsAccepted) {
  struct Case {
    const char* what;
    const char* subjectAltName;
    bool trusted;
    bool succeeds;
  };
  for (const Case& c : {Case{"trusted, for this address", "IP:127.0.0.1", true, true},
                        Case{"self-signed, not trusted", "IP:127.0.0.1", false, false},
                        Case{"trusted, for another host", "DNS:config.example", true, false}}) {
    auto [key, cert] = SelfSigned(c.subjectAltName);
    ASSERT_TRUE(key && cert);
    testing_support::TempDir dir;
    const std::string pem = (dir.Path() / "trusted.pem").string();
    std::FILE* out = std::fopen(pem.c_str(), "w");
    ASSERT_TRUE(out);
    PEM_write_X509(out, cert.get());
    std::fclose(out);
    // Trusting nothing at all (an empty file) stands for the system's store, which lacks this certificate.
    const std::string empty = (dir.Path() / "none.pem").string();
    std::fclose(std::fopen(empty.c_str(), "w"));

    HttpsServer server(cert.get(), key.get());
    TrustOnly trust(c.trusted ? pem : empty);
    HttpSession session;
    const auto url = HttpUrl::Parse("https://127.0.0.1:" + std::to_string(server.port) + "/config");
    ASSERT_TRUE(url);
    const platform::HttpResponse response = session.Get(*url, HttpLimits{std::chrono::seconds(5)});
    EXPECT_EQ(response.status, c.succeeds ? 200 : 0) << c.what << ": " << response.error;
    EXPECT_EQ(response.error.empty(), c.succeeds) << c.what;
    if (c.succeeds) {
      EXPECT_EQ(response.body, "{}");
    }
  }
}

namespace {

using testing_support::RawSocketServer;
using Clock = std::chrono::steady_clock;

// Sends `head` once, then `forever` until the client hangs up or the server stops.
RawSocketServer::Answer Endless(std::string head, std::string forever) {
  return [head, forever](RawSocketServer& server, int socket, const std::string&) {
    if (!server.Send(socket, head)) return;
    const std::string block = [&] {
      std::string b;
      while (b.size() < 64 * 1024) b += forever;
      return b;
    }();
    while (server.Send(socket, block)) {
    }
  };
}

}  // namespace

// A server that never stops sending a line, or headers, or one that drips: the request fails
// with its own reason, within the one deadline, having read little more than the caps allow.
TEST(HttpHostileServer, EndlessOrDrippingResponsesFailWithinTheCapsAndTheDeadline) {
  struct Case {
    const char* what;
    RawSocketServer::Answer answer;
    const char* error;
  };
  const auto drip = [](RawSocketServer& server, int socket, const std::string&) {
    const std::string head = "HTTP/1.1 200 OK\r\nX-Slow: ";
    for (size_t i = 0; !server.Stopping(); ++i) {
      if (!server.Send(socket, std::string(1, i < head.size() ? head[i] : 'a'))) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  };
  const auto silent = [](RawSocketServer& server, int, const std::string&) {
    while (!server.Stopping()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  };
  for (const Case& c : {
           Case{"an endless status line", Endless("HTTP/1.1 200 ", "a"), "status line longer than 8192 bytes"},
           Case{"an endless header line", Endless("HTTP/1.1 200 OK\r\nX-Long: ", "a"),
                "header line longer than 8192 bytes"},
           Case{"endless headers", Endless("HTTP/1.1 200 OK\r\n", "X-More: 1\r\n"), "more than 100 header lines"},
           Case{"long headers", Endless("HTTP/1.1 200 OK\r\n", "X-Wide: " + std::string(4000, 'w') + "\r\n"),
                "head is larger than 32768 bytes"},
           Case{"an endless chunk-size line", Endless("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", "f"),
                "chunk-size line longer than 8192 bytes"},
           Case{"an endless body", Endless("HTTP/1.1 200 OK\r\n\r\n", "{}"), "larger than 65536 bytes"},
           Case{"endless chunks", Endless("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", "2\r\n{}\r\n"),
                "larger than 65536 bytes"},
           Case{"a header byte at a time", drip, "no complete response within 400 ms"},
           Case{"no answer at all", silent, "no complete response within 400 ms"},
       }) {
    RawSocketServer server(c.answer);
    HttpSession session;
    const auto url = HttpUrl::Parse(server.Url("/config"));
    ASSERT_TRUE(url);
    const auto start = Clock::now();
    const platform::HttpResponse response = session.Get(*url, HttpLimits{std::chrono::milliseconds(400)});
    const auto took = Clock::now() - start;
    EXPECT_EQ(response.status, 0) << c.what;
    EXPECT_NE(response.error.find(c.error), std::string::npos) << c.what << ": " << response.error;
    EXPECT_LT(took, std::chrono::milliseconds(1500)) << c.what;
  }
}

// Quitting aborts a request at any step: here one whose server never accepts the connection,
// and one whose server accepted and says nothing.
TEST(HttpHostileServer, StopAbortsARequestInFlightAtOnce) {
  const auto silent = [](RawSocketServer& server, int, const std::string&) {
    while (!server.Stopping()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  };
  for (bool accepts : {false, true}) {
    RawSocketServer server(silent, accepts);
    // A full accept queue: the connections before ours take its places.
    std::vector<std::unique_ptr<HttpSession>> fillers;
    std::vector<std::thread> filling;
    if (!accepts) {
      for (int i = 0; i < 4; ++i) {
        fillers.push_back(std::make_unique<HttpSession>());
        filling.emplace_back([&, session = fillers.back().get()] {
          session->Get(*HttpUrl::Parse(server.Url("/")), HttpLimits{std::chrono::seconds(30)});
        });
      }
    }
    HttpSession session;
    platform::HttpResponse response;
    std::thread request(
        [&] { response = session.Get(*HttpUrl::Parse(server.Url("/config")), HttpLimits{std::chrono::seconds(30)}); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto start = Clock::now();
    session.Stop();
    request.join();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1)) << (accepts ? "accepted" : "never accepted");
    EXPECT_TRUE(response.stopped);
    for (auto& filler : fillers) filler->Stop();
    for (std::thread& t : filling) t.join();
  }
}

// The request line carries the path and the query, never the fragment.
TEST(HttpHostileServer, TheFragmentIsNeverSent) {
  RawSocketServer server([](RawSocketServer& s, int socket, const std::string&) {
    s.Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
  });
  HttpSession session;
  const auto url = HttpUrl::Parse(server.Url("/config?v=1#token=s3cret"));
  ASSERT_TRUE(url);
  const platform::HttpResponse response = session.Get(*url, HttpLimits{std::chrono::seconds(5)});
  EXPECT_EQ(response.status, 200) << response.error;
  EXPECT_EQ(response.body, "{}");
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_TRUE(server.Requests()[0].starts_with("GET /config?v=1 HTTP/1.1\r\n")) << server.Requests()[0];
  EXPECT_EQ(server.Requests()[0].find("s3cret"), std::string::npos);
}
