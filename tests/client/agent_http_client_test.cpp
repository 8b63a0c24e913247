/*
 * Tests AgentHttpClient in two ways: how it parses URLs, and whole HTTP exchanges against
 * LoopbackServer instances on the local machine. Each exchange test registers its handlers before
 * calling start(). The handlers record what arrived into locals that the test checks after Post or
 * Get returns. Errors are read through errorOf, which yields the text of the error its lambda
 * throws. Some messages begin with text from the library, so those tests check only the fixed " -
 * URL:" suffix and that text comes before it.
 */
#include "client/agent_http_client.h"
#include "client/loopback_server.h"
#include "protocol/reply_framing.h"
#include "util/error_of.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace tessix {
namespace {

using test::LoopbackServer;

using test::errorOf;

// One input URL and the scheme, host, port and site that urlParts should report for it.
struct UrlCase {
    std::string url;
    std::string scheme;
    std::string host;
    int port;
    std::string site;
};

TEST(AgentHttpClientUrl, SplitsUrlsAndAddsTheDefaultScheme) {
    const UrlCase cases[] = {
        {"agent.example/Tessix.aspx", "http", "agent.example", 80, "/Tessix.aspx"},
        {"https://agent.example/a/Tessix.aspx?x=1", "https", "agent.example", 443, "/a/Tessix.aspx?x=1"},
        {"http://agent.example:8080", "http", "agent.example", 8080, "/"},
        {"HTTP://Agent.Example:81/p", "http", "agent.example", 81, "/p"},
    };
    for (const UrlCase& c : cases) {
        // A fresh client per case, so one case's parts cannot carry over into the next.
        AgentHttpClient http;
        http.setUrl(c.url);
        EXPECT_EQ(http.urlParts().scheme, c.scheme) << c.url;
        EXPECT_EQ(http.urlParts().host, c.host) << c.url;
        EXPECT_EQ(http.urlParts().port, c.port) << c.url;
        EXPECT_EQ(http.urlParts().site, c.site) << c.url;
    }
}

TEST(AgentHttpClientUrl, RefusesOtherSchemesEmptyUrlsAndUnreadableUrls) {
    AgentHttpClient http;
    // A scheme other than http or https is refused in setUrl itself, before any request.
    EXPECT_EQ(errorOf([&] { http.setUrl("ftp://files.example/x"); }),
              "Invalid url 'ftp://files.example/x' - only supports 'http' and 'https' schemes");
    // An empty URL is refused by Post before it tries to parse it.
    EXPECT_EQ(errorOf([&] { http.Post(""); }), "Empty URL");
    // The parser supplies the front of this message, so only the URL suffix is fixed.
    std::string unreadable = errorOf([&] { http.setUrl("http://bad host/"); });
    EXPECT_TRUE(unreadable.ends_with(" - URL:http://bad host/")) << unreadable;
    EXPECT_GT(unreadable.size(), std::string(" - URL:http://bad host/").size());
}

// http is declared after server, so it is destroyed first, because members are destroyed in
// reverse order.
class AgentHttpClientExchange : public ::testing::Test {
protected:
    LoopbackServer server;
    AgentHttpClient http;
};

TEST_F(AgentHttpClientExchange, SendsUrlEncodedAndMultipartBodies) {
    std::string body, contentType, userAgent, multipartValue;
    server.server().Post("/echo", [&](const httplib::Request& req, httplib::Response& res) {
        body = req.body;
        multipartValue = req.has_file("value") ? req.get_file_value("value").content : "";
        contentType = req.get_header_value("Content-Type");
        userAgent = req.get_header_value("User-Agent");
        res.set_content("ok", "text/plain; charset=utf-8");
    });
    server.start();

    // The url-encoded body keeps the insertion order. It encodes a space as %20 and '%' as %25,
    // giving "value=a%20b%25&mode=1".
    http.addVariable("value", "a b%");
    http.addVariable("mode", "1");
    http.Post(server.url("/echo"));
    EXPECT_EQ(body, "value=a%20b%25&mode=1");
    EXPECT_EQ(contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(userAgent, kTessixUserAgent);

    // The same variables are sent again as multipart, where the value arrives unencoded as the
    // "value" form part.
    http.multipartPost = true;
    http.Post(server.url("/echo"));
    EXPECT_EQ(contentType, kMultipartContentType);
    EXPECT_EQ(multipartValue, "a b%");
    // replyLines holds the reply split into lines, so "ok" is a single entry.
    EXPECT_EQ(http.replyLines, std::vector<std::string>{"ok"});
}

TEST_F(AgentHttpClientExchange, MultipartNeedsPostAndFields) {
    http.multipartPost = true;
    // Nothing listens on port 9 here. Both errors are raised before any connection: a multipart
    // post with no variables, then a multipart Get.
    EXPECT_EQ(errorOf([&] { http.Post("http://127.0.0.1:9/x"); }), "multipart error: no variables to post");
    http.addMultipartVar("mode", "x");
    EXPECT_EQ(errorOf([&] { http.Get("http://127.0.0.1:9/x"); }),
              "RequestMethod must be POST in MultipartPost");
}

TEST_F(AgentHttpClientExchange, ReadsAnErrorStatusReplyCompletely) {
    // A reply of about 200 KB spans many reads. The test proves that the body of an error status
    // is read in full.
    std::string page = "<html><title>Oops</title>" + std::string(200000, 'x') + "</html>";
    server.server().Post("/fail", [&](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content(page, "text/html; charset=utf-8");
    });
    server.start();

    http.addVariable("mode", "x");
    http.Post(server.url("/fail"));
    // A 500 status does not throw. The status goes to errorCode, the reason phrase to
    // errorMessage, and the whole body to responseText().
    EXPECT_EQ(http.errorCode, 500);
    EXPECT_EQ(http.errorMessage, "Internal Server Error");
    EXPECT_EQ(http.responseText(), page);
}

TEST_F(AgentHttpClientExchange, KeepsTheConnectionForTheSameEndpointOnly) {
    LoopbackServer other;
    std::vector<int> clientPorts;
    // The client's source port identifies its socket, so an equal port means a kept connection was
    // reused.
    auto remember = [&](const httplib::Request& req, httplib::Response& res) {
        clientPorts.push_back(req.remote_port);
        res.set_content("ok", "text/plain");
    };
    server.server().Post("/a", remember);
    other.server().Post("/b", remember);
    server.start();
    other.start();

    http.addVariable("mode", "x");
    http.Post(server.url("/a"));
    http.Post(server.url("/a"));
    http.Post(other.url("/b"));
    http.Post(server.url("/a"));
    ASSERT_EQ(clientPorts.size(), 4u);
    // The first two posts share one connection. clientPorts[2] comes from the other server. After
    // switching back, a new connection opens, so clientPorts[3] differs from clientPorts[0].
    EXPECT_EQ(clientPorts[0], clientPorts[1]);
    EXPECT_NE(clientPorts[3], clientPorts[0]);
}

TEST_F(AgentHttpClientExchange, AChangedUserAgentOrCredentialOpensANewConnection) {
    std::vector<int> clientPorts;
    server.server().Post("/a", [&](const httplib::Request& req, httplib::Response& res) {
        clientPorts.push_back(req.remote_port);
        res.set_content("ok", "text/plain");
    });
    server.start();
    http.addVariable("mode", "x");
    http.Post(server.url("/a"));
    // Changing the User-Agent header, then the user name, each forces a new connection for the
    // next post.
    http.setRequestHeader("User-Agent", "other agent");
    http.Post(server.url("/a"));
    http.setUserName("someone");
    http.Post(server.url("/a"));
    ASSERT_EQ(clientPorts.size(), 3u);
    EXPECT_NE(clientPorts[0], clientPorts[1]);
    EXPECT_NE(clientPorts[1], clientPorts[2]);
}

TEST_F(AgentHttpClientExchange, SendsBackTheCookiesOfEarlierRepliesUnlessCookiesAreOff) {
    std::vector<std::string> cookies;
    server.server().Post("/a", [&](const httplib::Request& req, httplib::Response& res) {
        cookies.push_back(req.get_header_value("Cookie"));
        // Each reply sets a cookie numbered by the request count: the first reply sets s1, the
        // second s2.
        res.set_header("Set-Cookie", "session=s" + std::to_string(cookies.size()) + "; Path=/");
        res.set_content("ok", "text/plain");
    });
    server.start();

    http.addVariable("mode", "x");
    // Three posts send no cookie, then s1, then s2. Each reply's cookie replaces the earlier one
    // with the same name.
    for (int i = 0; i < 3; ++i)
        http.Post(server.url("/a"));
    // With kHttpNoCookies set and the connection dropped, the fourth request carries no Cookie
    // header, which the handler records as "".
    http.options |= kHttpNoCookies;
    http.disconnect();
    http.Post(server.url("/a"));
    EXPECT_EQ(cookies, (std::vector<std::string>{"", "session=s1", "session=s2", ""}));
}

TEST_F(AgentHttpClientExchange, ReportsDownloadAndUploadProgress) {
    // A 300000-byte reply, so the download callback fires in several steps.
    std::string reply(300000, 'r');
    std::string received;
    server.server().Post("/big", [&](const httplib::Request& req, httplib::Response& res) {
        received = req.body;
        res.set_content(reply, "text/plain; charset=utf-8");
    });
    server.start();

    std::vector<std::pair<std::int64_t, std::int64_t>> downloads, uploads;
    http.onDownloadProgress = [&](AgentHttpClient&, std::int64_t done, std::int64_t total) {
        downloads.emplace_back(done, total);
    };
    http.onUploadProgress = [&](AgentHttpClient&, std::int64_t done, std::int64_t total) {
        uploads.emplace_back(done, total);
    };
    // The body is "data=" plus 5000 'd' characters, 5005 bytes in all, none of which need
    // encoding. A 1000-byte buffer sends it in at least 5 pieces. The first report is (1000, 5005)
    // and the last is (5005, 5005).
    http.setUploadBufferSize(1000);
    http.addVariable("data", std::string(5000, 'd'));
    http.Post(server.url("/big"));

    // Rebuilds the body that was sent from the client's own variables, to compare with what the
    // server received.
    std::string sent = urlEncodedBody(http.postVariables());
    EXPECT_EQ(received, sent);
    ASSERT_GE(uploads.size(), 5u);
    EXPECT_EQ(uploads.front(), std::make_pair(std::int64_t(1000), std::int64_t(sent.size())));
    EXPECT_EQ(uploads.back(), std::make_pair(std::int64_t(sent.size()), std::int64_t(sent.size())));

    ASSERT_FALSE(downloads.empty());
    // Download counts strictly increase and end with done equal to total, which equals the reply
    // size.
    for (size_t i = 1; i < downloads.size(); ++i)
        EXPECT_GT(downloads[i].first, downloads[i - 1].first);
    EXPECT_EQ(downloads.back(), std::make_pair(std::int64_t(reply.size()), std::int64_t(reply.size())));
}

TEST_F(AgentHttpClientExchange, AZeroUploadBufferCannotSendABody) {
    // A zero upload buffer is refused as soon as there is a body, before connecting to the unused
    // port 9.
    http.setUploadBufferSize(0);
    http.addVariable("mode", "x");
    EXPECT_EQ(errorOf([&] { http.Post("http://127.0.0.1:9/x"); }), "Invalid HTTP Request: Length is 0");
}

TEST(AgentHttpClientCancel, EndsAnExchangeWhileTheServerStalls) {
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    LoopbackServer server; // declared after what its handler uses, so it stops first
    AgentHttpClient http;
    // The handler blocks for up to 30 s until release is set. The test sets it after Post returns,
    // so the server thread can finish.
    server.server().Post("/stall", [&](const httplib::Request&, httplib::Response& res) {
        std::unique_lock lock(mutex);
        released.wait_for(lock, std::chrono::seconds(30), [&] { return release; });
        res.set_content("late reply", "text/plain");
    });
    server.start();

    // Waits until the exchange reports working, then lets it run 200 ms before asking it to
    // cancel.
    std::thread canceller([&] {
        while (!http.working)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        http.cancelled = true;
    });
    http.addVariable("mode", "x");
    http.Post(server.url("/stall"));
    // If release is still false when Post returns, Post ended through the cancel and not through
    // the late reply. release is then set under the lock and the handler is woken.
    bool serverStillStalled;
    {
        std::lock_guard lock(mutex);
        serverStillStalled = !release;
        release = true;
    }
    released.notify_all();
    canceller.join();
    EXPECT_TRUE(serverStillStalled);
    EXPECT_TRUE(http.replyLines.empty());
    // A cancelled exchange leaves no reply lines and clears working.
    EXPECT_FALSE(http.working);
}

TEST_F(AgentHttpClientExchange, TheReceiveTimeoutBoundsASilenceNotASlowReply) {
    server.server().Post("/trickle", [](const httplib::Request&, httplib::Response& res) {
        // Sends 8 bytes, 200 ms apart. The whole reply takes about 1.6 s, longer than the 700 ms
        // timeout, but no single gap exceeds it. offset counts the bytes written so far.
        res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
            if (offset >= 8) {
                sink.done();
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return sink.write("t", 1);
        });
    });
    server.server().Post("/silent", [](const httplib::Request&, httplib::Response& res) {
        // 1500 ms pass before the first byte, which exceeds the 700 ms silence limit.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        res.set_content("late", "text/plain");
    });
    server.start();
    http.receiveTimeoutMs = 700;
    http.addVariable("mode", "x");

    http.Post(server.url("/trickle"));
    EXPECT_EQ(http.replyLines, std::vector<std::string>{"tttttttt"});
    EXPECT_EQ(errorOf([&] { http.Post(server.url("/silent")); }),
              "Nothing was sent or received for 700 ms - URL:" + server.url("/silent"));
}

TEST_F(AgentHttpClientExchange, DecodesCompressedAndAnsiReplies) {
    server.server().Post("/gzip", [](const httplib::Request&, httplib::Response& res) {
        // gzipMember compresses the text. With the "gzip" content type the client inflates it and
        // splits it on CRLF, and the trailing empty line is not kept.
        res.set_content(gzipMember("[tessix version]\r\ntessix_ASPX_1.0.0.64\r\n"), "gzip");
    });
    server.server().Post("/ansi", [](const httplib::Request&, httplib::Response& res) {
        // The byte 0xE9 with no charset is read as a one-byte code-page character and converted to
        // its two-byte UTF-8 form.
        res.set_content("caf\xE9\r\nline2", "text/plain");
    });
    server.server().Post("/utf16", [](const httplib::Request&, httplib::Response& res) {
        // UTF-16 is signalled through the Content-Encoding header. The 8 bytes are little-endian
        // "a\r\nb", which become two lines.
        res.set_header("Content-Encoding", "charset=utf-16");
        res.set_content(std::string("a\0\r\0\n\0b\0", 8), "text/plain");
    });
    server.start();
    http.addVariable("mode", "x");

    http.Post(server.url("/gzip"));
    EXPECT_EQ(http.replyLines, (std::vector<std::string>{"[tessix version]", "tessix_ASPX_1.0.0.64"}));
    http.Post(server.url("/ansi"));
    EXPECT_EQ(http.replyLines, (std::vector<std::string>{"caf\xC3\xA9", "line2"}));
    http.Post(server.url("/utf16"));
    EXPECT_EQ(http.replyLines, (std::vector<std::string>{"a", "b"}));
}

TEST_F(AgentHttpClientExchange, ATransportFailureNamesTheUrl) {
    // Starting and then stopping the server yields a URL on which nothing listens.
    server.start();
    std::string url = server.url("/x");
    server.server().stop();
    http.addVariable("mode", "x");
    std::string message = errorOf([&] { http.Post(url); });
    EXPECT_TRUE(message.ends_with(" - URL:" + url)) << message;
    EXPECT_GT(message.size(), (" - URL:" + url).size());
    // After a transport failure the client is no longer connected.
    EXPECT_FALSE(http.connected());
}

TEST_F(AgentHttpClientExchange, FollowsRedirectsAndReportsThem) {
    // The POST to /old is redirected with 302 and arrives at /new as a GET. onRedirect receives
    // the Location exactly as sent, "/new".
    server.server().Post(
        "/old", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/new", 302); });
    server.server().Get("/new", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("moved", "text/plain");
    });
    server.start();
    std::vector<std::string> redirects;
    http.onRedirect = [&](AgentHttpClient&, const std::string& url) { redirects.push_back(url); };
    http.addVariable("mode", "x");
    http.Post(server.url("/old"));
    EXPECT_EQ(redirects, std::vector<std::string>{"/new"});
    EXPECT_EQ(http.replyLines, std::vector<std::string>{"moved"});
}

TEST_F(AgentHttpClientExchange, AnEndlessOrInflatingReplyStopsAtTheSizeLimit) {
    server.server().Post("/endless", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
            // The provider never calls done and writes 64 KiB on every call, so the reply never
            // ends.
            const std::string block(65536, 'e');
            return sink.write(block.data(), block.size());
        });
    });
    server.server().Post("/bomb", [](const httplib::Request&, httplib::Response& res) {
        // 8 MiB of one byte compresses to a small body that inflates past the 4 MiB limit.
        res.set_content(gzipMember(std::string(8 << 20, 'z')), "gzip");
    });
    server.start();
    // 4 << 20 is 4194304, the number both error messages quote.
    http.maxReplySize = 4 << 20;
    http.addVariable("mode", "x");

    EXPECT_EQ(errorOf([&] { http.Post(server.url("/endless")); }),
              "The reply is larger than 4194304 bytes, the largest reply this client reads - URL:" +
                  server.url("/endless"));
    // The stored body never grows past the limit, and the failed exchange clears working.
    EXPECT_LE(http.responseBody.size(), http.maxReplySize);
    EXPECT_FALSE(http.working);
    EXPECT_EQ(errorOf([&] { http.Post(server.url("/bomb")); }),
              "The decompressed reply is larger than 4194304 bytes");

    // A 16 MiB limit lets the same reply through whole: 8 << 20 = 8388608 bytes.
    http.maxReplySize = 16 << 20;
    http.Post(server.url("/bomb"));
    EXPECT_EQ(http.responseBody.size(), size_t(8 << 20));
}

// A server that records what reached it, for the far end of a redirect.
struct RecordingServer {
    LoopbackServer server;
    std::vector<std::string> requests; // "METHOD body"
    // Set once any request carried Authorization, and never reset afterwards.
    bool sawCredentials = false;

    // The same handler serves GET and POST of /to, so it records whichever method a redirect
    // produces.
    RecordingServer() {
        auto record = [this](const httplib::Request& req, httplib::Response& res) {
            requests.push_back(req.method + " " + req.body);
            if (!req.has_header("Authorization")) {
                // A challenge: a client that holds credentials for this server would answer it.
                res.status = 401;
                res.set_header("WWW-Authenticate", "Basic realm=\"r\"");
                return;
            }
            sawCredentials = true;
            res.set_content("far end", "text/plain");
        };
        server.server().Get("/to", record);
        server.server().Post("/to", record);
        server.start();
    }
};

struct RedirectCase {
    int status;
    std::vector<std::string> farRequests; // what the other origin receives
    std::string error;                    // the start of the exchange's error, or empty
};

// far listens on its own port, so it is another origin than the fixture's server. The client holds
// a user name and password.
TEST_F(AgentHttpClientExchange, ARedirectNeverPostsOrSendsCredentialsToAnotherOrigin) {
    RecordingServer far;
    int status = 0;
    server.server().Post("/from", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(far.server.url("/to"), status);
    });
    server.start();
    http.setUserName("user");
    http.setPassword("secret");
    http.addVariable("password", "scrambled");

    // 307 and 308 would post the body again to the other origin, so they are refused and far
    // receives nothing. 302 and 303 become a bodiless GET. far answers it with 401, and the client
    // does not reply with credentials.
    const RedirectCase cases[] = {
        {307, {}, "A redirect that posts the request again to another address was refused - URL:"},
        {308, {}, "A redirect that posts the request again to another address was refused - URL:"},
        {302, {"GET "}, ""},
        {303, {"GET "}, ""},
    };
    for (const RedirectCase& c : cases) {
        // The handler captures status by reference, so this sets the code of the next redirect.
        status = c.status;
        far.requests.clear();
        std::string error = errorOf([&] { http.Post(server.url("/from")); });
        EXPECT_EQ(far.requests, c.farRequests) << c.status;
        EXPECT_FALSE(far.sawCredentials) << c.status;
        // For 302 and 303 no error is expected: the exchange ends with the far end's 401 in
        // errorCode.
        if (c.error.empty())
            EXPECT_EQ(http.errorCode, 401) << c.status << error;
        else
            EXPECT_TRUE(error.starts_with(c.error)) << c.status << error;
    }
    http.disconnect(); // the far server stops at once instead of waiting out the kept connection
}

TEST_F(AgentHttpClientExchange, ARedirectWithinTheOriginPostsTheBodyAgain) {
    std::string received;
    // A 307 to a path on the same origin posts the original body again.
    server.server().Post(
        "/from", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/to", 307); });
    server.server().Post("/to", [&](const httplib::Request& req, httplib::Response& res) {
        received = req.body;
        res.set_content("here", "text/plain");
    });
    server.start();
    http.addVariable("mode", "x");
    http.Post(server.url("/from"));
    EXPECT_EQ(received, "mode=x");
    EXPECT_EQ(http.replyLines, std::vector<std::string>{"here"});
}

TEST(AgentHttpClientHttps, ARedirectFromHttpsToHttpIsRefused) {
    // TESSIX_FIXTURES_DIR supplies the folder holding the loopback certificate and key.
    const std::string dir = std::string(TESSIX_FIXTURES_DIR) + "/client/";
    RecordingServer plain;
    LoopbackServer secure(dir + "loopback_cert.pem", dir + "loopback_key.pem");
    secure.server().Get("/s", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(plain.server.url("/to"), 302);
    });
    secure.start();

    AgentHttpClient http;
    // Trusting the server's own certificate lets TLS succeed. The only failure left is the
    // redirect to plain http, and plain receives no request.
    http.setCaCertificateFile(dir + "loopback_cert.pem");
    EXPECT_EQ(errorOf([&] { http.Get(secure.url("/s")); }),
              "A redirect from https to http was refused - URL:" + secure.url("/s"));
    EXPECT_TRUE(plain.requests.empty());
}

TEST_F(AgentHttpClientExchange, GoesThroughANamedProxyUnlessBypassed) {
    LoopbackServer proxy;
    std::vector<std::string> proxied;
    // The ".*" pattern matches any path. Through a proxy, req.target holds the absolute URL the
    // client asked for.
    proxy.server().Post(".*", [&](const httplib::Request& req, httplib::Response& res) {
        proxied.push_back(req.target);
        res.set_content("via proxy", "text/plain");
    });
    proxy.start();
    server.server().Post("/direct", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("direct", "text/plain");
    });
    server.start();

    http.addVariable("mode", "x");
    http.setAccessType(HttpAccessType::NamedProxy);
    // The third field is a semicolon-separated list of hosts that skip the proxy. It is empty
    // here, so every host goes through the proxy.
    http.setProxyParams({"127.0.0.1", proxy.port(), "", "", ""});
    // agent.invalid is never resolved. Only the proxy is contacted, and it receives the full URL.
    http.Post("http://agent.invalid/Tessix.aspx");
    EXPECT_EQ(proxied, std::vector<std::string>{"http://agent.invalid/Tessix.aspx"});
    EXPECT_EQ(http.replyLines, std::vector<std::string>{"via proxy"});

    http.setProxyParams({"127.0.0.1", proxy.port(), "localhost;127.0.0.1", "", ""});
    http.Post(server.url("/direct"));
    EXPECT_EQ(http.replyLines, std::vector<std::string>{"direct"});
    EXPECT_EQ(proxied.size(), 1u);
}

TEST(AgentHttpClientHttps, ChecksTheServerCertificate) {
    const std::string dir = std::string(TESSIX_FIXTURES_DIR) + "/client/";
    LoopbackServer server(dir + "loopback_cert.pem", dir + "loopback_key.pem");
    server.server().Post("/s", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("secure", "text/plain");
    });
    server.start();

    AgentHttpClient http;
    http.addVariable("mode", "x");
    // Without a CA file the self-signed loopback certificate is refused. Only the URL suffix of
    // the error is fixed.
    std::string refused = errorOf([&] { http.Post(server.url("/s")); });
    EXPECT_TRUE(refused.ends_with(" - URL:" + server.url("/s"))) << refused;

    // Trusting that certificate file lets the same Post succeed.
    http.setCaCertificateFile(dir + "loopback_cert.pem");
    http.Post(server.url("/s"));
    EXPECT_EQ(http.replyLines, std::vector<std::string>{"secure"});
}

} // namespace
} // namespace tessix
