/*
 * Builds the demo SQLite database in a scratch file next to the target, named with the process id,
 * inside one transaction: the schema, then customers, then products, then orders with their lines.
 * The rows come from one fixed-seed Sequence shared by the fill steps, so their call order decides
 * every row, and reordering them changes the data. fillProducts records each price so fillOrders
 * can copy it into the order lines. Database wraps the handle and turns any SQLite failure into an
 * Error carrying SQLite's message. The finished file is renamed into place only if no other copy
 * got there first.
 */
#include "demo/demo_database.h"

#include "util/error.h"

#include <array>
#include <cstdint>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace tessix {

namespace fs = std::filesystem;

namespace {

// Run by one sqlite3_exec, which executes the statements in turn. The trigger adds each inserted
// line's Quantity times UnitPrice to its order's Total, rounded to 2 places; 3 at 12.50 adds
// 37.50. So Total starts at its default 0, and each order row must exist before its lines, or the
// trigger's update finds no row.
constexpr std::string_view kSchema = R"sql(
create table Customers (
    CustomerId integer primary key,
    Name nvarchar(100) not null,
    City nvarchar(50) not null,
    Country nvarchar(50) not null,
    Email nvarchar(100),
    CreatedAt datetime not null
);
create table Products (
    ProductId integer primary key,
    Name nvarchar(100) not null unique,
    Category nvarchar(50) not null,
    UnitPrice decimal(10,2) not null check (UnitPrice >= 0),
    InStock int not null default 0
);
create table Orders (
    OrderId integer primary key,
    CustomerId int not null references Customers(CustomerId),
    OrderDate datetime not null,
    Status nvarchar(20) not null default 'open',
    Total decimal(12,2) not null default 0
);
create table OrderLines (
    OrderId int not null references Orders(OrderId),
    LineNo int not null,
    ProductId int not null references Products(ProductId),
    Quantity int not null check (Quantity > 0),
    UnitPrice decimal(10,2) not null,
    primary key (OrderId, LineNo)
);
create index IX_Orders_CustomerId on Orders(CustomerId);
create index IX_OrderLines_ProductId on OrderLines(ProductId);
create view CustomerSales as
    select c.CustomerId, c.Name, c.Country, count(o.OrderId) as Orders, coalesce(sum(o.Total), 0) as Revenue
    from Customers c left join Orders o on o.CustomerId = c.CustomerId
    group by c.CustomerId, c.Name, c.Country;
create trigger OrderLines_AddToTotal after insert on OrderLines
begin
    update Orders set Total = round(Total + new.Quantity * new.UnitPrice, 2) where OrderId = new.OrderId;
end;
)sql";

constexpr std::array<std::string_view, 12> kFirstNames = {"Anna",  "Ben",  "Clara", "David", "Eva",  "Felix",
                                                          "Grace", "Hugo", "Iris",  "Jonas", "Kira", "Leo"};
constexpr std::array<std::string_view, 10> kLastNames = {"Meyer", "Novak",  "Okafor", "Petrov", "Quinn",
                                                         "Rossi", "Santos", "Tanaka", "Ulrich", "Varga"};
// City and country are stored as pairs so one draw picks a matching pair.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kCities = {
    {{"Lisbon", "Portugal"},
     {"Vienna", "Austria"},
     {"Lyon", "France"},
     {"Turin", "Italy"},
     {"Gdansk", "Poland"},
     {"Leeds", "United Kingdom"},
     {"Porto", "Portugal"},
     {"Graz", "Austria"}}};
constexpr std::array<std::string_view, 6> kCategories = {"Books",  "Garden", "Kitchen",
                                                         "Office", "Sports", "Toys"};
constexpr std::array<std::string_view, 10> kProductWords = {
    "Classic", "Compact", "Deluxe", "Eco", "Mini", "Pro", "Smart", "Travel", "Ultra", "Vintage"};
constexpr std::array<std::string_view, 4> kStatuses = {"open", "paid", "shipped", "cancelled"};

// A fixed sequence, so every demo database holds the same rows.
class Sequence {
public:
    int next(int bound) {
        // One step of a linear congruential sequence; the unsigned product wraps modulo 2 to the
        // 64th.
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Keeps the bits from 33 up and folds them into 0 to bound - 1, so bound 12 gives 0 to 11.
        // A bound of 0 would divide by zero.
        return int((m_state >> 33) % std::uint64_t(bound));
    }

private:
    // A fixed starting state, so each new Sequence replays the same values.
    std::uint64_t m_state = 20240601;
};

class Database {
public:
    explicit Database(const fs::path& path) {
        // On failure the message in fail is read from the handle that sqlite3_open filled in.
        if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK)
            fail("open");
    }
    // Copying is deleted so that only one object closes the handle.
    ~Database() { sqlite3_close(m_db); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void exec(std::string_view sql) {
        // Copied into a std::string because a string_view need not end in a NUL, and sqlite3_exec
        // reads up to one.
        if (sqlite3_exec(m_db, std::string(sql).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail("run");
    }

    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        // The length -1 tells SQLite to read up to the NUL. The caller must finalize the
        // statement.
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
            fail("prepare");
        return statement;
    }

    // Binds the values in order, runs the statement once and resets it for the next row.
    template <class... Values> void insert(sqlite3_stmt* statement, const Values&... values) {
        // The comma fold binds left to right, so insert(s, id, name) binds id to parameter 1 and
        // name to 2.
        int index = 0;
        (bind(statement, ++index, values), ...);
        // An insert yields no rows, so anything but SQLITE_DONE, such as a failed check, ends in
        // an Error.
        if (sqlite3_step(statement) != SQLITE_DONE)
            fail("insert into");
        // Reset lets the statement run again; every call binds all parameters anew.
        sqlite3_reset(statement);
    }

private:
    static void bind(sqlite3_stmt* statement, int index, int value) {
        sqlite3_bind_int(statement, index, value);
    }
    static void bind(sqlite3_stmt* statement, int index, double value) {
        sqlite3_bind_double(statement, index, value);
    }
    // Only std::string text binds, so callers turn string_views into strings first.
    // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary such as first + " " + last may
    // die after the call.
    static void bind(sqlite3_stmt* statement, int index, const std::string& value) {
        sqlite3_bind_text(statement, index, value.c_str(), int(value.size()), SQLITE_TRANSIENT);
    }

    [[noreturn]] void fail(const char* what) {
        throw Error(std::string("Could not ") + what + " the demo database: " + sqlite3_errmsg(m_db));
    }

    sqlite3* m_db = nullptr;
};

std::string twoDigits(int value) {
    // 7 gives "07" and 12 gives "12".
    return (value < 10 ? "0" : "") + std::to_string(value);
}

std::string dateText(Sequence& random, int year) {
    // Month 1 to 12, day 1 to 28 so every month is valid, hour 8 to 17, minute 0 to 59, for
    // example "2023-04-09 13:05:00".
    return std::to_string(year) + "-" + twoDigits(1 + random.next(12)) + "-" +
           twoDigits(1 + random.next(28)) + " " + twoDigits(8 + random.next(10)) + ":" +
           twoDigits(random.next(60)) + ":00";
}

double cents(int value) {
    return value / 100.0;
}

void fillCustomers(Database& db, Sequence& random) {
    sqlite3_stmt* statement = db.prepare("insert into Customers values (?, ?, ?, ?, ?, ?)");
    // Ids run from 1 so orders can draw customers as 1 + next(count).
    for (int id = 1; id <= kDemoCustomers; ++id) {
        std::string first(kFirstNames[size_t(random.next(int(kFirstNames.size())))]);
        std::string last(kLastNames[size_t(random.next(int(kLastNames.size())))]);
        const auto& [city, country] = kCities[size_t(random.next(int(kCities.size())))];
        // The id in the address makes every email differ even when the names repeat.
        std::string email = first + "." + last + std::to_string(id) + "@example.org";
        std::string created = dateText(random, 2019 + random.next(4));
        db.insert(statement, id, first + " " + last, std::string(city), std::string(country), email, created);
    }
    sqlite3_finalize(statement);
}

void fillProducts(Database& db, Sequence& random, std::vector<double>& prices) {
    sqlite3_stmt* statement = db.prepare("insert into Products values (?, ?, ?, ?, ?)");
    for (int id = 1; id <= kDemoProducts; ++id) {
        // Category and name word come from the id, not the sequence. The id suffix keeps each Name
        // distinct, as the schema's unique constraint requires.
        std::string_view category = kCategories[size_t(id % int(kCategories.size()))];
        std::string name = std::string(kProductWords[size_t(id % int(kProductWords.size()))]) + " " +
                           std::string(category) + " item " + std::to_string(id);
        // 199 plus 0 to 19999 cents, so prices run from 1.99 to 201.98.
        double price = cents(199 + random.next(20000));
        int inStock = random.next(500);
        // prices[id - 1] holds product id's price.
        prices.push_back(price);
        db.insert(statement, id, name, std::string(category), price, inStock);
    }
    sqlite3_finalize(statement);
}

void fillOrders(Database& db, Sequence& random, const std::vector<double>& prices) {
    sqlite3_stmt* order =
        db.prepare("insert into Orders (OrderId, CustomerId, OrderDate, Status) values (?, ?, ?, ?)");
    sqlite3_stmt* line = db.prepare("insert into OrderLines values (?, ?, ?, ?, ?)");
    for (int id = 1; id <= kDemoOrders; ++id) {
        // Draws an existing customer id from 1 to kDemoCustomers.
        int customer = 1 + random.next(kDemoCustomers);
        std::string date = dateText(random, 2023 + random.next(2));
        std::string status(kStatuses[size_t(random.next(int(kStatuses.size())))]);
        db.insert(order, id, customer, date, status);
        int lines = 1 + random.next(5);
        // Line numbers restart at 1 for each order, so (OrderId, LineNo) stays unique. The line
        // copies the product's price from `prices`.
        for (int lineNo = 1; lineNo <= lines; ++lineNo) {
            int product = 1 + random.next(kDemoProducts);
            int quantity = 1 + random.next(9);
            db.insert(line, id, lineNo, product, quantity, prices[size_t(product - 1)]);
        }
    }
    sqlite3_finalize(order);
    sqlite3_finalize(line);
}

} // namespace

bool createDemoDatabase(const fs::path& path) {
    // An existing file is kept as it is.
    if (fs::exists(path))
        return false;
    fs::create_directories(path.parent_path());
    // The process id keeps two processes building at once from sharing a scratch file; any
    // leftover under the same name is removed first.
    const fs::path scratch = path.string() + ".creating." + std::to_string(getpid());
    fs::remove(scratch);
    {
        // The block closes the database before the rename, so the file is complete when it appears
        // under its final name.
        Database db(scratch);
        Sequence random;
        std::vector<double> prices;
        db.exec("begin");
        db.exec(kSchema);
        fillCustomers(db, random);
        fillProducts(db, random, prices);
        fillOrders(db, random, prices);
        db.exec("commit");
    }
    // Another copy may have finished first; its file is as good as ours.
    std::error_code error;
    if (fs::exists(path)) {
        // A failure to remove the scratch file is ignored through `error`.
        fs::remove(scratch, error);
        return false;
    }
    // The scratch file lies in the target's directory, so the rename puts the whole file in place
    // in one step; a failure throws filesystem_error.
    fs::rename(scratch, path);
    return true;
}

} // namespace tessix
