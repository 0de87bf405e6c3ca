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

#include "platform/common/Http.h"
#include "tests/support/TempDir.h"

using platform::HttpLimits;
using platform::HttpSession;
using platform::HttpUrl;

TEST(HttpUrl, SplitsOriginAndTargetRefusesCredentialsAndLogsNoQuery) {
  struct Case {
    const char* url;
    const char* origin;  // nullptr: refused
    const char* target;
    const char* forLog;
  };
  for (const Case& c : {
           Case{"https://config.example:8443/v1/config?token=s3cret", "https://config.example:8443",
                "/v1/config?token=s3cret", "https://config.example:8443/v1/config"},
           Case{"http://127.0.0.1:8080", "http://127.0.0.1:8080", "/", "http://127.0.0.1:8080/"},
           Case{"http://host?key=s3cret", "http://host", "/?key=s3cret", "http://host/"},
           Case{"https://user:s3cret@config.example/config", nullptr, nullptr, nullptr},
           Case{"https://s3cret@config.example/config", nullptr, nullptr, nullptr},
           Case{"ftp://config.example/config", nullptr, nullptr, nullptr},
           Case{"https:///config", nullptr, nullptr, nullptr},
           Case{"config.example/config", nullptr, nullptr, nullptr},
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
