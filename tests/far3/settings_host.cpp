// The host's settings and dialog calls for the tests.
#include "settings_host.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "startup_info.h"

namespace tolvan::far3::testing {

// Plays the host for the plugin under test. The callbacks are plain functions without a context
// argument, so they find their state through this one static pointer, which the constructor sets
// and the destructor clears. Give hands their addresses to the plugin; Settings then serves the
// stored numbers, while a dialog passes through Init, which copies its items to running_, Run,
// which applies the script to that copy, and Send, which reads the check marks from it. Those
// three therefore have to come in that order.
THostSettings* THostSettings::current = nullptr;

namespace {

// Made-up values that are compared and never dereferenced; they differ, so a settings handle
// passed to a dialog call fails its check.
HANDLE const kSettingsHandle = reinterpret_cast<HANDLE>(std::intptr_t{0x5E771});
HANDLE const kDialogHandle = reinterpret_cast<HANDLE>(std::intptr_t{0xD1A1});

std::intptr_t TOLVAN_FAR3_WINAPI Settings(HANDLE handle, std::int32_t command,
                                          std::intptr_t param1, void* param2) {
  THostSettings* host = THostSettings::current;
  if (host == nullptr) {
    ADD_FAILURE() << "SettingsControl with no host settings";
    return 0;
  }
  switch (command) {
    case SCTL_CREATE: {
      auto* create = static_cast<FarSettingsCreate*>(param2);
      // EXPECT and not ASSERT in these callbacks: a fatal assertion returns without a value, which
      // does not compile in a function that has to return one.
      EXPECT_EQ(create->StructSize, sizeof(FarSettingsCreate));
      EXPECT_EQ(param1, PSL_ROAMING);
      create->Handle = kSettingsHandle;
      ++host->open_handles_;
      return 1;
    }
    case SCTL_FREE:
      EXPECT_EQ(handle, kSettingsHandle);
      --host->open_handles_;
      return 1;
    case SCTL_GET:
    case SCTL_SET: {
      EXPECT_EQ(handle, kSettingsHandle);
      auto* item = static_cast<FarSettingsItem*>(param2);
      EXPECT_EQ(item->StructSize, sizeof(FarSettingsItem));
      EXPECT_EQ(item->Root, 0u);
      EXPECT_EQ(item->Type, FST_QWORD);
      const std::string name = Utf8(TextAt(item->Name));
      if (command == SCTL_SET) {
        host->values_[name] = item->Value.Number;
        return 1;
      }
      const auto found = host->values_.find(name);
      // An absent name gives 0 and leaves the item's value alone, so it can be told from a stored
      // zero, which gives 1.
      if (found == host->values_.end()) return 0;
      item->Value.Number = found->second;
      return 1;
    }
    default:
      ADD_FAILURE() << "SettingsControl command " << command;
      return 0;
  }
}

HANDLE TOLVAN_FAR3_WINAPI Init(const TGuid* plugin_id, const TGuid* id, std::intptr_t x1,
                               std::intptr_t y1, std::intptr_t x2, std::intptr_t y2,
                               const TChar* help_topic, const FarDialogItem* items,
                               std::size_t items_number, std::intptr_t /*reserved*/,
                               std::uint64_t /*flags*/, DialogProcFn /*proc*/, void* /*param*/) {
  THostSettings* host = THostSettings::current;
  // With -1 for both corners the host centres the dialog and takes x2 and y2 as its width and
  // height.
  EXPECT_EQ(x1, -1);
  EXPECT_EQ(y1, -1);
  TShownDialog shown;
  shown.plugin_id = *plugin_id;
  shown.id = *id;
  shown.help_topic = Utf8(TextAt(help_topic));
  shown.width = x2;
  shown.height = y2;
  for (std::size_t i = 0; i < items_number; ++i) {
    shown.items.push_back({items[i].Type, items[i].X1, items[i].Y1, items[i].X2, items[i].Y2,
                           Utf8(TextAt(items[i].Data)), items[i].Selected != 0, items[i].Flags});
  }
  // Two copies: dialogs_ keeps the items as they were shown, while Run changes the marks in
  // running_.
  host->dialogs_.push_back(shown);
  host->running_ = shown.items;
  return kDialogHandle;
}

std::intptr_t TOLVAN_FAR3_WINAPI Run(HANDLE dialog) {
  EXPECT_EQ(dialog, kDialogHandle);
  THostSettings* host = THostSettings::current;
  std::vector<TShownItem>& items = host->running_;
  for (const std::string& text : host->script_.choose) {
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const TShownItem& item) { return item.text == text; });
    if (found == items.end()) {
      ADD_FAILURE() << "no item " << text;
      continue;
    }
    if (found->type == DI_CHECKBOX) {
      found->checked = !found->checked;
      continue;
    }
    // A radio button: the others of its group (back to its first, on to the next first or
    // any other kind of item) go off.
    auto first = found;
    while (first != items.begin() && (first->flags & DIF_GROUP) == 0) --first;
    // With radio buttons A (DIF_GROUP), B, C and D (DIF_GROUP), choosing C walks back to A, clears
    // A, B and C, stops at D, then sets C.
    for (auto it = first; it != items.end() && it->type == DI_RADIOBUTTON; ++it) {
      if (it != first && (it->flags & DIF_GROUP) != 0) break;
      it->checked = false;
    }
    found->checked = true;
  }
  // Esc comes after the choices, so the marks in running_ have changed even when the dialog is
  // cancelled.
  if (host->script_.press.empty()) return -1;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].type == DI_BUTTON && items[i].text == host->script_.press) {
      return static_cast<std::intptr_t>(i);
    }
  }
  ADD_FAILURE() << "no button " << host->script_.press;
  return -1;
}

void TOLVAN_FAR3_WINAPI Free(HANDLE dialog) { EXPECT_EQ(dialog, kDialogHandle); }

std::intptr_t TOLVAN_FAR3_WINAPI Send(HANDLE dialog, std::intptr_t msg, std::intptr_t param1,
                                      void* /*param2*/) {
  EXPECT_EQ(dialog, kDialogHandle);
  EXPECT_EQ(msg, DM_GETCHECK);
  // Free leaves running_ alone, so marks can be read after Run until the next Init replaces them.
  const std::vector<TShownItem>& items = THostSettings::current->running_;
  if (param1 < 0 || static_cast<std::size_t>(param1) >= items.size()) {
    ADD_FAILURE() << "DM_GETCHECK of item " << param1;
    return 0;
  }
  return items[static_cast<std::size_t>(param1)].checked ? BSTATE_CHECKED : 0;
}

}  // namespace

THostSettings::THostSettings(const TFar3Exports& exports) : exports_(exports) {
  EXPECT_EQ(current, nullptr) << "one at a time";
  // Set before Give, so that a settings call made while the plugin takes its record finds the
  // store.
  current = this;
  Give(true);
}

THostSettings::~THostSettings() {
  EXPECT_EQ(open_handles_, 0) << "a settings handle left open";
  // The plugin gets a record without the callbacks first, and only then does the pointer they
  // depend on go.
  Give(false);
  current = nullptr;
}

void THostSettings::Restart() { Give(true); }

// The record the plugin keeps, with or without the calls of this host.
void THostSettings::Give(bool with_settings) {
  // Both records are locals and FSF points at one of them, so the plugin has to copy what it keeps
  // before set_startup_info returns.
  PluginStartupInfo startup = StartupInfo();
  FarStandardFunctions functions = StandardFunctions();
  startup.StructSize = sizeof startup;
  startup.FSF = &functions;
  startup.SettingsControl = with_settings ? &Settings : nullptr;
  startup.DialogInit = with_settings ? &Init : nullptr;
  startup.DialogRun = with_settings ? &Run : nullptr;
  startup.DialogFree = with_settings ? &Free : nullptr;
  startup.SendDlgMessage = with_settings ? &Send : nullptr;
  exports_.set_startup_info(&startup);
}

}  // namespace tolvan::far3::testing
