#pragma once

#include <string>
#include <vector>

class QComboBox;

namespace tessix {

// Replaces the list of an editable combo box, keeping the text typed into it.
void setComboItems(QComboBox* box, const std::vector<std::string>& items);

} // namespace tessix
