#pragma once

namespace tessix {

// The objects panel as other pages may open it (the object browser implements it; find it with
// PageRegistry::find<ObjectBrowseAccess>()).
class ObjectBrowseAccess {
public:
    virtual ~ObjectBrowseAccess() = default;

    // The objects panel listing tables only, filtered by the table editor's typed name; the chosen table
    // opens in the table editor.
    virtual void browseForTableEditor() = 0;
};

} // namespace tessix
