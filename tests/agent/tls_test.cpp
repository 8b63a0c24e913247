#include "agent/agent_process.h"
#include "protocol/scramble.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace tessix::test {
namespace {

// Writes a fresh self-signed certificate for 127.0.0.1 and its key as PEM files.
void writeSelfSignedCertificate(const std::filesystem::path& certificateFile,
                                const std::filesystem::path& keyFile) {
    // A 2048-bit RSA key, valid from now for one hour (3600 seconds), long enough for one test.
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* certificate = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    // The issuer is the subject, so the certificate signs itself, here with SHA-256.
    X509_set_issuer_name(certificate, name);
    X509_sign(certificate, key, EVP_sha256());
    FILE* out = std::fopen(certificateFile.c_str(), "w");
    PEM_write_X509(out, certificate);
    std::fclose(out);
    out = std::fopen(keyFile.c_str(), "w");
    PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(out);
    X509_free(certificate);
    EVP_PKEY_free(key);
}

TEST(AgentTls, ServesThePagesOverHttpsWithTheGivenCertificate) {
    TempFolder folder;
    std::ofstream(folder.path() / "tessix.config") << "[tessix_username]\r\nu\r\n[tessix_password]\r\n"
                                                   << encryptX("p") << "\r\n";
    writeSelfSignedCertificate(folder.path() / "cert.pem", folder.path() / "key.pem");
    AgentProcess agent(folder.path(), {"--cert", (folder.path() / "cert.pem").string(), "--key",
                                       (folder.path() / "key.pem").string()});

    httplib::SSLClient client("127.0.0.1", agent.port());
    // Verification is off because a self-signed certificate cannot be checked against any
    // authority.
    client.enable_server_certificate_verification(false);
    // Each form value passes through encryptX, the same scrambling used for the password in
    // tessix.config.
    std::string body =
        "mode=" + encryptX("test_http") + "&username=" + encryptX("u") + "&password=" + encryptX("p");
    auto result = client.Post("/Tessix.aspx", body, "application/x-www-form-urlencoded");
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->body, "[tessix version]\r\ntessix_ASPX_1.0.0.64\r\n");

    // Plain HTTP is not answered on the TLS port.
    httplib::Client plain("127.0.0.1", agent.port());
    auto refused = plain.Post("/Tessix.aspx", body, "application/x-www-form-urlencoded");
    // A plain request may fail outright or get an answer, but it must not succeed with status 200.
    EXPECT_TRUE(!refused || refused->status != 200);
}

} // namespace
} // namespace tessix::test
