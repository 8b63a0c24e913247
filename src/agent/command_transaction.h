#pragma once

#include <string>

namespace tessix {

class Page;

// The statements that open, commit and undo the transaction of one command on a kind of database.
struct TransactionStatements {
    std::string begin;
    std::string commit;
    std::string rollback;
};

// Holds the statements of one command together: begun on construction, committed by commit(). A failure
// ends the request by unwinding past the object, which then rolls back what the command did.
class CommandTransaction {
public:
    CommandTransaction(Page& page, const TransactionStatements& statements);
    ~CommandTransaction();
    CommandTransaction(const CommandTransaction&) = delete;
    CommandTransaction& operator=(const CommandTransaction&) = delete;

    void commit();

private:
    Page& m_page;
    const TransactionStatements& m_statements;
    bool m_open = true;
};

} // namespace tessix
