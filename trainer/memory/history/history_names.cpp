// Telling device files and their conflict copies from the other names in
// the history folder (temporary files of sync engines among them).
#include "trainer/memory/history/history_names.h"

namespace zel {
namespace {

constexpr size_t kIdDigits = 16;

bool PrintableAscii(std::string_view text) {
  for (char c : text) {
    if (c < 32 || c > 126) return false;
  }
  return true;
}

// What is put between the device's id and ".his" in a conflict copy.
HistoryFileName::Copy ConflictMark(std::string_view middle) {
  using Copy = HistoryFileName::Copy;
  constexpr std::string_view kSyncthing = ".sync-conflict-";
  if (!PrintableAscii(middle) || middle.find('/') != std::string_view::npos) return Copy::None;
  if (middle.starts_with(kSyncthing)) {
    return middle.size() > kSyncthing.size() ? Copy::SyncEngine : Copy::None;
  }
  if (middle.starts_with(kTakenCopyMark)) {
    return middle.size() > kTakenCopyMark.size() ? Copy::Taken : Copy::None;
  }
  const bool conflicted = middle.starts_with(" (") && middle.ends_with(")") &&
                          middle.find("conflicted copy") != std::string_view::npos;
  return conflicted ? Copy::SyncEngine : Copy::None;
}

}  // namespace

bool ValidDeviceId(std::string_view id) {
  if (id.size() != kIdDigits) return false;
  for (char c : id) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::optional<HistoryFileName> ParseHistoryFileName(std::string_view file) {
  if (file.size() < kIdDigits + kHistorySuffix.size() || !file.ends_with(kHistorySuffix)) {
    return std::nullopt;
  }
  const std::string_view device = file.substr(0, kIdDigits);
  if (!ValidDeviceId(device)) return std::nullopt;
  const std::string_view middle =
      file.substr(kIdDigits, file.size() - kIdDigits - kHistorySuffix.size());
  if (middle.empty()) return HistoryFileName{device};
  const HistoryFileName::Copy copy = ConflictMark(middle);
  if (copy == HistoryFileName::Copy::None) return std::nullopt;
  return HistoryFileName{device, copy};
}

}  // namespace zel
