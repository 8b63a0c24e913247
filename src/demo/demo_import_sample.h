#pragma once

#include <string>
#include <string_view>

namespace tessix {

// The demo's sample for the import window: new products as a TSV file, its schema line first.
inline constexpr std::string_view kDemoImportSampleFileName = "demo_import_products.tsv";
// The demo table the sample goes into.
inline constexpr std::string_view kDemoImportSampleTable = "Products";

// The sample file beside the demo database, written when it is missing. Throws Error when it cannot be
// written.
std::string ensureDemoImportSample();

} // namespace tessix
