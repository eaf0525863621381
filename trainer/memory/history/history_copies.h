// Two copies of one device's history file made one by content: what a
// file holds is its lines, and no copy may lose one. The merged file holds
// every line of either copy, each as often as the copy that holds it most
// often: the lines both share from the start, then the rest of both in
// time order (a line that is no record keeps its place after the record
// before it), each copy's lines in their own order. A copy that only grew
// (the other is its beginning) is the merged file itself.
#pragma once

#include <string>
#include <string_view>

namespace zel {

std::string MergeHistoryCopies(std::string_view a, std::string_view b);

// Whether `file` holds every line of `copy` (as often as `copy` does):
// merging `copy` into it would add nothing.
bool HoldsEveryLine(std::string_view file, std::string_view copy);

// How many lines of `copy` `file` lacks (counted as HoldsEveryLine counts).
long long LinesLacking(std::string_view file, std::string_view copy);

}  // namespace zel
