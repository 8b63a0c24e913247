#include "agent/command_transaction.h"

#include "agent/page.h"

namespace tessix {

CommandTransaction::CommandTransaction(Page& page, const TransactionStatements& statements)
    : m_page(page), m_statements(statements) {
    m_page.ExecSql(m_statements.begin);
}

CommandTransaction::~CommandTransaction() {
    if (!m_open)
        return;
    // The request already carries the reply of the failure; an undo that fails too (the database may
    // have rolled back on its own) has nothing to add to it.
    try {
        m_page.connection().execute(m_statements.rollback, {}, kDefaultCommandTimeout);
    } catch (...) {
    }
}

void CommandTransaction::commit() {
    m_page.ExecSql(m_statements.commit);
    m_open = false;
}

} // namespace tessix
