#include "editor/editor_settings.h"

#include <gtest/gtest.h>

namespace veltrane::editor {
namespace {

TEST(EditorSettings, DefaultsAreBackupIndentTrimTabsAndYellowOnLightBlue) {
  TheEditorSettings.createBackup = 0;
  TheEditorSettings.showEolMarks = 1;
  TheEditorSettings.normalColour = 0x07;
  ResetEditorSettings();
  const EditorSettings& s = TheEditorSettings;
  EXPECT_EQ(s.createBackup, 1);
  EXPECT_EQ(s.autoIndent, 1);
  EXPECT_EQ(s.deleteTrailingSpaces, 1);
  EXPECT_EQ(s.showEolMarks, 0);
  EXPECT_EQ(s.generateTabs, 1);
  EXPECT_EQ(s.normalColour, 0x9E);
  EXPECT_EQ(s.blockColour, 0xF1);
  EXPECT_EQ(s.cursorColour, 0x04);
}

}  // namespace
}  // namespace veltrane::editor
