// The connection frame, the connection-string builder and the server configuration dialog, against a real
// tessix-agent on loopback over a SQLite file.

#include "client/child_process.h"
#include "dialogs_fixture.h"
#include "project/project_password.h"
#include "protocol/scramble.h"
#include "ui/dialogs/connection_frame.h"
#include "ui/dialogs/connection_string_builder.h"
#include "ui/dialogs/server_configuration_dialog.h"
#include "util/text_file.h"
#include "workspace/dialogs/connection_details.h"
#include "workspace/dialogs/connection_frame_model.h"
#include "workspace/dialogs/database_source.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace tessix;

// Registers std::string as a metatype so it can be used as a column type in QTest::addColumn and
// QFETCH.
Q_DECLARE_METATYPE(std::string)

namespace {

// Starts the agent program of a folder on the folder (its own credentials file) and stops it at the end.
class FolderAgent {
public:
    // Starts the given agent program detached on the folder with port 0, then polls for up to 20
    // seconds until the folder reports a running agent's port; if none appears, port stays 0.
    FolderAgent(const std::filesystem::path& program, const std::filesystem::path& folder)
        : m_folder(folder) {
        startDetachedProcess({program.string(), "--local-host", folder.string(), "--port", "0"});
        if (QTest::qWaitFor([&] { return runningLocalAgentPort(folder).has_value(); }, 20000))
            port = *runningLocalAgentPort(folder);
    }
    // The stop command is run with the built agent binary on the folder, not with the program that
    // was started.
    ~FolderAgent() { runProcess({TESSIX_AGENT_BINARY, "--stop", m_folder.string()}); }
    // Builds the agent's URL on localhost from the reported port, so it is only usable when port
    // is above 0.
    std::string url() const { return "http://localhost:" + std::to_string(port) + "/Tessix.aspx"; }

    // Stays 0 until the started agent reports a port; the test checks this before using url().
    int port = 0;

private:
    // Kept so the destructor can stop the agent running on this folder.
    std::filesystem::path m_folder;
};

} // namespace

// Each test function gets a fresh sandbox from init and loses it in cleanup, so projects, errors
// and infos recorded by one test never reach another.
class ConnectionDialogsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::ProjectDialogsSandbox> m_sandbox;

    test::ProjectDialogsSandbox& sandbox() { return *m_sandbox; }

private slots:
    void init() { m_sandbox = std::make_unique<test::ProjectDialogsSandbox>(); }
    void cleanup() { m_sandbox.reset(); }

    // Each row gives an input connection string and the exact text buildConnectionString writes
    // for it when its second argument is true.
    void connectionStringIsReadAndWrittenExactly_data() {
        QTest::addColumn<std::string>("given");
        QTest::addColumn<std::string>("written");
        // With no user, "Integrated Security=SSPI" is written first, and every item ends with a
        // semicolon.
        QTest::newRow("integrated security without a user")
            << std::string("Data Source=srv;Initial Catalog=db")
            << std::string("Integrated Security=SSPI;Data Source=srv;"
                           "Initial Catalog=db;");
        // Keys are matched in any case, and Provider is dropped; with the true argument "Persist
        // Security Info=True" is written even though the input said False.
        QTest::newRow("uid and pwd, provider and persist flag dropped")
            << std::string("Provider=SQLOLEDB.1;Persist Security Info=False;uid=sa;PWD=x;data source=srv;"
                           "initial catalog=db")
            << std::string(
                   "Data Source=srv;User Id=sa;Password=x;Persist Security Info=True;Initial Catalog=db;");
        // A password holding ";" or a quote stays quoted, and an inner quote is written doubled.
        QTest::newRow("quoted password with ; and doubled quotes")
            << std::string("Data Source=srv;User ID=sa;Password=\"a;b\"\"c\";Initial Catalog=db")
            << std::string("Data Source=srv;User Id=sa;Password=\"a;b\"\"c\";Persist Security Info=True;"
                           "Initial Catalog=db;");
        // Unknown items such as Connect Timeout and Application Name are kept after the catalog,
        // while the trailing "y", which has no "=", is dropped.
        QTest::newRow("other items kept as advanced")
            << std::string("Data Source=srv;Connect Timeout=30;Initial Catalog=db;Application Name=x;y")
            << std::string("Integrated Security=SSPI;Data Source=srv;Initial Catalog=db;Connect Timeout=30;"
                           "Application Name=x;");
        // Integrated Security given after the user removes the user and password from the output;
        // with no catalog given, none is written.
        QTest::newRow("integrated security after the user wins")
            << std::string("User ID=u;Password=p;Integrated Security=SSPI;Data Source=s")
            << std::string("Integrated Security=SSPI;Data Source=s;");
    }
    void connectionStringIsReadAndWrittenExactly() {
        QFETCH(std::string, given);
        QFETCH(std::string, written);
        // Parsing then building must give the expected text, and building again from that output
        // must give the same text.
        const std::string built = buildConnectionString(parseConnectionDetails(given), true);
        QCOMPARE(built, written);
        // What the builder writes it reads back unchanged.
        QCOMPARE(buildConnectionString(parseConnectionDetails(built), true), written);
    }

    void passwordWithSemicolonSurvivesTheBuilderDialog() {
        // A direct source does not tunnel, which is why the HTTP tunnel label stays hidden.
        DirectDatabaseSource source(sandbox().localDatabases(), sandbox().reporter(), {});
        ConnectionStringBuilderDialog builder(source, sandbox().reporter(),
                                              "Data Source=srv;Initial Catalog=db");
        // A string with no user opens the dialog on integrated security, with the user name box
        // disabled.
        QVERIFY(builder.findChild<QRadioButton*>("rbIntegratedSecurity")->isChecked());
        QVERIFY(!builder.findChild<QLineEdit*>("edUserName")->isEnabled());
        QVERIFY(!builder.findChild<QLabel*>("lbHttpTunnel")->isVisibleTo(&builder));
        builder.findChild<QRadioButton*>("rbSpecificUser")->click();
        QVERIFY(builder.findChild<QLineEdit*>("edUserName")->isEnabled());
        QTest::keyClicks(builder.findChild<QLineEdit*>("edUserName"), "app");
        // The password contains both ";" and a quote, so the dialog has to quote it and double the
        // quote.
        QTest::keyClicks(builder.findChild<QLineEdit*>("edPassword"), "se;cr\"et");
        const std::string built = builder.connectionString();
        // The dialog writes "Persist Security Info=False", unlike buildConnectionString called
        // with true.
        QCOMPARE(
            built,
            std::string("Data Source=srv;User Id=app;Password=\"se;cr\"\"et\";Persist Security Info=False;"
                        "Initial Catalog=db;"));
        // Parsing the quoted form gives back the raw password.
        QCOMPARE(parseConnectionDetails(built).password, std::string("se;cr\"et"));
    }

    void builderRefusesOkWithoutDatabase() {
        DirectDatabaseSource source(sandbox().localDatabases(), sandbox().reporter(), {});
        ConnectionStringBuilderDialog builder(source, sandbox().reporter(), "Data Source=srv");
        builder.show();
        // With no Initial Catalog, accept reports one error and leaves the dialog open.
        builder.accept();
        QVERIFY(builder.isVisible());
        QCOMPARE(sandbox().errors(), std::vector<std::string>{"Please select a database."});
    }

    void databasesAreListedThroughTheAgentAndDirectly() {
        ConnectionFrameModel frame(sandbox().list, sandbox().reporter(), sandbox().localDatabases());
        // The Data Source here is the sandbox's SQLite file, which holds one database named
        // "shop".
        frame.fields.connectionString = "Data Source=" + sandbox().databaseFile();
        // Not tunnelling: straight from the file.
        QCOMPARE(frame.listDatabases(), std::vector<std::string>{"shop"});
        // Through the local agent, as a tunnel would do.
        frame.preparePreviewConnection();
        AgentDatabaseSource agent(frame.client());
        ConnectionStringBuilderDialog builder(agent, sandbox().reporter(), frame.fields.connectionString);
        // With an agent source, the HTTP tunnel label is shown.
        QVERIFY(builder.findChild<QLabel*>("lbHttpTunnel")->isVisibleTo(&builder));
        builder.findChild<QPushButton*>("bRefreshDatabases")->click();
        auto* databases = builder.findChild<QComboBox*>("cbDatabase");
        QCOMPARE(databases->count(), 1);
        QCOMPARE(databases->itemText(0), QString("shop"));
        QVERIFY(sandbox().errors().empty());
    }

    void directListOfAMissingServerShowsTheError() {
        ConnectionFrameModel frame(sandbox().list, sandbox().reporter(), sandbox().localDatabases());
        frame.fields.connectionString = "Data Source=" + sandbox().settingsPath("missing.db");
        // A missing file gives an empty list and reports exactly one error.
        QVERIFY(frame.listDatabases().empty());
        QCOMPARE(sandbox().errors().size(), size_t(1));
    }

    void sqlServerDatabasesAreListedDirectly() {
        // The test is skipped unless the environment variable holds a SQL Server connection
        // string.
        const QString connection = qEnvironmentVariable("TESSIX_TEST_MSSQL");
        if (connection.isEmpty())
            QSKIP("TESSIX_TEST_MSSQL holds no SQL Server connection string");
        ConnectionFrameModel frame(sandbox().list, sandbox().reporter(), sandbox().localDatabases());
        frame.fields.connectionString = connection.toStdString();
        const std::vector<std::string> databases = frame.listDatabases();
        QVERIFY(std::find(databases.begin(), databases.end(), "master") != databases.end());
        // The listed database names come back sorted.
        QVERIFY(std::is_sorted(databases.begin(), databases.end()));
        DirectDatabaseSource direct(sandbox().localDatabases(), sandbox().reporter(), {});
        QVERIFY(direct.test(frame.fields.connectionString));
    }

    // Each row is one set of frame fields with the single error message expected, or an empty
    // message when validation should pass.
    void validationChecksInOrder_data() {
        QTest::addColumn<bool>("tunnelling");
        QTest::addColumn<std::string>("name");
        QTest::addColumn<std::string>("url");
        QTest::addColumn<std::string>("user");
        QTest::addColumn<std::string>("connection");
        QTest::addColumn<std::string>("message");
        const std::string cs = "Data Source=srv";
        // The placeholder "<new project>" counts as no name.
        QTest::newRow("unnamed") << false << std::string("<new project>") << std::string() << std::string("u")
                                 << cs << std::string("Please enter a project name");
        // The name is trimmed and compared with the existing project "Shop" in any case.
        QTest::newRow("name taken, any case")
            << false << std::string(" SHOP ") << std::string() << std::string("u") << cs
            << std::string("There is another project named SHOP");
        QTest::newRow("http") << true << std::string("New") << std::string("http://h/Tessix.aspx")
                              << std::string("u") << cs << std::string();
        // The URL scheme is accepted in any letter case.
        QTest::newRow("https in any case")
            << true << std::string("New") << std::string("HTTPS://h/Tessix.aspx") << std::string("u") << cs
            << std::string();
        QTest::newRow("another scheme")
            << true << std::string("New") << std::string("ftp://h/Tessix.aspx") << std::string("u") << cs
            << std::string("Project url should start with http:// or https://");
        // A user name of only a space counts as none.
        QTest::newRow("no user") << true << std::string("New") << std::string("http://h") << std::string(" ")
                                 << cs << std::string("Please supply a username to the transport.");
        QTest::newRow("no connection string")
            << true << std::string("New") << std::string("http://h") << std::string("u") << std::string(" ")
            << std::string("Please enter a connection string.");
        // Without tunnelling, neither a URL nor a user name is required.
        QTest::newRow("local agent needs no URL")
            << false << std::string("New") << std::string() << std::string() << cs << std::string();
    }
    void validationChecksInOrder() {
        QFETCH(bool, tunnelling);
        QFETCH(std::string, name);
        QFETCH(std::string, url);
        QFETCH(std::string, user);
        QFETCH(std::string, connection);
        QFETCH(std::string, message);
        sandbox().addProject("Shop");
        ConnectionFrameModel frame(sandbox().list, sandbox().reporter(), sandbox().localDatabases());
        // The field order is name, tunnelling, URL, user name, password, connection string, and a
        // last member left empty.
        frame.fields = {name, tunnelling, url, user, "secret", connection, {}};
        // validateProject returns true exactly when no message is expected, and on failure the
        // errors hold only that one message.
        QCOMPARE(frame.validateProject(true), message.empty());
        QCOMPARE(sandbox().errors(),
                 message.empty() ? std::vector<std::string>{} : std::vector<std::string>{message});
    }

    void anEmptyUrlTakesTheFirstKnownOne() {
        sandbox().addProject("Remote", "http://first/Tessix.aspx");
        ConnectionFrameModel frame(sandbox().list, sandbox().reporter(), sandbox().localDatabases());
        // Tunnelling is on, but the URL is left empty.
        frame.fields = {"New", true, "", "u", "p", "Data Source=srv", {}};
        QVERIFY(frame.validateProject(true));
        // The empty URL is filled with the URL of the existing project.
        QCOMPARE(frame.fields.url, std::string("http://first/Tessix.aspx"));
    }

    void choosingAUrlTakesTheAccountOfItsProject() {
        // The project's stored password, with its "ENC-" prefix, is expected to be copied into the
        // fields as it stands.
        sandbox().addProject("Remote", "http://agent/Tessix.aspx", "ENC-4142");
        sandbox().list.at(0).tessixUserName = "reader";
        ConnectionFrameModel model(sandbox().list, sandbox().reporter(), sandbox().localDatabases());
        ConnectionFrame frame(model);
        auto* tunnelling = frame.findChild<QCheckBox*>("cbEnableTunnelling");
        auto* url = frame.findChild<QComboBox*>("cbTessixUrl");
        // The URL box is hidden until tunnelling is switched on.
        QVERIFY(!url->isVisibleTo(&frame));
        tunnelling->click();
        QVERIFY(url->isVisibleTo(&frame));
        // Choosing a URL that a project uses copies that project's user name and password.
        url->setCurrentText("http://agent/Tessix.aspx");
        QCOMPARE(model.fields.userName, std::string("reader"));
        QCOMPARE(model.fields.password, std::string("ENC-4142"));
        // A URL that no project uses resets the fields to tessix_user1 and the default agent
        // password, which is stored scrambled.
        url->setCurrentText("http://other/Tessix.aspx");
        QCOMPARE(model.fields.userName, std::string("tessix_user1"));
        QCOMPARE(unscramblePassword(model.fields.password), defaultAgentPassword());
    }

    void showingTheFrameKeepsAnAccountNoProjectHas() {
        sandbox().addProject("Remote", "http://agent/Tessix.aspx");
        ConnectionFrameModel model(sandbox().list, sandbox().reporter(), sandbox().localDatabases());
        model.fields = {"New", true, "http://new/Tessix.aspx", "deployer", "ENC-4142", "Data Source=srv", {}};
        ConnectionFrame frame(model);
        // The box lists the one project URL, while the model's own URL and account are kept and
        // shown.
        QCOMPARE(frame.findChild<QComboBox*>("cbTessixUrl")->count(), 1);
        QCOMPARE(model.fields.userName, std::string("deployer"));
        QCOMPARE(model.fields.password, std::string("ENC-4142"));
        QCOMPARE(frame.findChild<QComboBox*>("cbTessixUrl")->currentText(),
                 QString("http://new/Tessix.aspx"));
    }

    void leavingTheConnectionStringFillsTheDatabase() {
        ConnectionFrameModel model(sandbox().list, sandbox().reporter(), sandbox().localDatabases());
        ConnectionFrame frame(model);
        auto* connection = frame.findChild<QLineEdit*>("edConnectionString");
        QTest::keyClicks(connection, "Data Source=srv;Initial Catalog=Sales;User ID=u");
        // commitEdits stands for leaving the field: the Initial Catalog in the string is put into
        // the database box.
        frame.commitEdits();
        QCOMPARE(frame.findChild<QComboBox*>("cbDatabase")->currentText(), QString("Sales"));
        model.databaseChosen("Stock");
        // Choosing a database rewrites the whole string, spelling the key as "User Id" and adding
        // an empty Password and "Persist Security Info=False".
        QCOMPARE(
            model.fields.connectionString,
            std::string(
                "Data Source=srv;User Id=u;Password=;Persist Security Info=False;Initial Catalog=Stock;"));
    }

    void testConnectionGoesThroughTheLocalAgent() {
        ConnectionFrameModel frame(sandbox().list, sandbox().reporter(), sandbox().localDatabases());
        // The project does not tunnel, so the test uses the local agent with the default user and
        // an empty password.
        frame.fields = {"New", false, "", "tessix_user1", "", "Data Source=" + sandbox().databaseFile(), {}};
        QVERIFY(frame.testConnection());
        frame.fields.connectionString = "Data Source=" + sandbox().settingsPath("missing.db");
        // A missing database file makes the test fail with exactly one error.
        QVERIFY(!frame.testConnection());
        QCOMPARE(sandbox().errors().size(), size_t(1));
    }

    void generatedCredentialsFileHasTheScrambledPassword() {
        ServerConfigurationDialog dialog("", "", "", sandbox().reporter());
        QCOMPARE(dialog.url(), std::string("http://"));
        QCOMPARE(dialog.userName(), std::string("tessix_user1"));
        auto* user = dialog.findChild<QLineEdit*>("edTessixUserName");
        user->clear();
        QTest::keyClicks(user, "uploader");
        QTest::keyClicks(dialog.findChild<QLineEdit*>("edTessixPassword"), "s3cret");
        // Generating writes the user name and the encrypted password under their bracketed section
        // headers, and the dialog's password becomes "ENC-" followed by the same encrypted text.
        dialog.findChild<QPushButton*>("bGenerateTessixConfig")->click();
        QCOMPARE(
            dialog.credentialsText(),
            QString::fromStdString("[tessix_username]\nuploader\n[tessix_password]\n" + encryptX("s3cret")));
        QCOMPARE(dialog.password(), "ENC-" + encryptX("s3cret"));
        // The default-account button brings back tessix_user1 and the default agent password.
        dialog.findChild<QPushButton*>("bDefaultAccount")->click();
        QCOMPARE(dialog.userName(), std::string("tessix_user1"));
        QCOMPARE(unscramblePassword(dialog.password()), defaultAgentPassword());
    }

    void generatedResourcesServeTheGeneratedAccount() {
        // The third argument is the user name, and here it is used in place of the default.
        ServerConfigurationDialog dialog("", "", "deployer", sandbox().reporter());
        std::vector<std::string> shown;
        // showFolder is replaced so the test records which folder would be shown instead of
        // opening it.
        dialog.showFolder = [&](const std::string& folder) { shown.push_back(folder); };
        QTest::keyClicks(dialog.findChild<QLineEdit*>("edTessixPassword"), "pa;ss");
        dialog.generateResources();
        // The generated folder must hold a copy of the agent, web.config and Tessix.config, and
        // Tessix.config holds exactly four lines.
        const std::filesystem::path folder = serverConfigFolder();
        QCOMPARE(shown, std::vector<std::string>{folder.string()});
        QVERIFY(std::filesystem::exists(folder / "tessix-agent"));
        QVERIFY(std::filesystem::exists(folder / "web.config"));
        QCOMPARE(readTextFileLines(folder / "Tessix.config"),
                 (std::vector<std::string>{"[tessix_username]", "deployer", "[tessix_password]",
                                           encryptX("pa;ss")}));

        // The copied agent, run on that folder, takes the account and refuses another password.
        FolderAgent agent(folder / "tessix-agent", folder);
        QVERIFY(agent.port > 0);
        // The right password passes and reports one info message; a wrong one fails and adds no
        // info message.
        ServerConfigurationModel good(agent.url(), "pa;ss", "deployer", sandbox().reporter());
        QVERIFY(good.test());
        QCOMPARE(sandbox().infos(), std::vector<std::string>{"Test connection succeeded."});
        ServerConfigurationModel wrong(agent.url(), "other", "deployer", sandbox().reporter());
        QVERIFY(!wrong.test());
        QCOMPARE(sandbox().infos().size(), size_t(1));
    }

    void missingResourcesAreReported() {
        ServerConfigurationModel model("http://h", "p", "u", sandbox().reporter());
        // A folder without the program components fails with the CS001 error.
        QVERIFY(!model.generateResources(sandbox().settingsPath("none"), TESSIX_AGENT_BINARY));
        QCOMPARE(sandbox().errors(),
                 std::vector<std::string>{
                     "Program components missing. Please reinstall the application. Error Code=CS001"});
    }
};

QTEST_MAIN(ConnectionDialogsTest)
#include "connection_dialogs_test.moc"
