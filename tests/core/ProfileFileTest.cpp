/*
 * Checks ProfileFile against a real file system: reading single values with a default, and writing
 * values by editing the file's text. A write goes into a temporary file that is renamed over the
 * old one, so several tests count the folder's entries to see that none is left. The replacement
 * has to keep what a plain overwrite would: permissions, owner, links and the other lines. Where a
 * write cannot be carried out, it returns false and the old content must still be there. Some
 * tests skip themselves where the platform or the user makes their permissions, owners or links
 * meaningless.
 */
#include "core/ProfileFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "TempFolder.h"

namespace relaypad::core {
namespace {

namespace fs = std::filesystem;

// Counts files, folders and links directly in the folder; a leftover temporary file shows as one
// too many.
std::size_t EntryCount(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

class ProfileFileTest : public testing::Test {
 protected:
  fs::path IniPath() const { return folder_.Path() / "RELAYPAD.INI"; }

  TempFolder folder_;
};

TEST_F(ProfileFileTest, MissingFileGivesDefaults) {
  const ProfileFile file(IniPath());
  EXPECT_EQ(file.GetString("Option", "Top", "Yes"), "Yes");
  EXPECT_EQ(file.GetString("Window", "MainPos", ""), "");
  EXPECT_FALSE(fs::exists(IniPath()));
}

TEST_F(ProfileFileTest, PresentEmptyValueIsNotTheDefault) {
  WriteBytes(IniPath(), "[Option]\nViewClip=\nHistoryNo= 8\n");
  const ProfileFile file(IniPath());
  EXPECT_EQ(file.GetString("Option", "ViewClip", "Yes"), "");
  // The blank after the equals sign is trimmed on reading, though it stays in the file.
  EXPECT_EQ(file.GetString("Option", "HistoryNo", "8"), "8");
  EXPECT_EQ(file.GetString("Option", "ClrText", "Yes"), "Yes");
}

TEST_F(ProfileFileTest, ValuesAreCutAt255BytesOnWholeCharacters) {
  // The limit of 255 counts bytes of the double-byte encoding, not of the UTF-8 string that is
  // returned.
  const std::string ascii(300, 'a');
  std::string kanji;
  for (int i = 0; i < 200; ++i) kanji += "転";
  WriteBytes(IniPath(), "[S]\nascii=" + ascii + "\nkanji=" + kanji + "\nkana=a" + std::string(127, 'b') + "ｱ" +
                            std::string(200, 'c') + "\n");
  const ProfileFile file(IniPath());
  EXPECT_EQ(file.GetString("S", "ascii", ""), std::string(255, 'a'));
  const std::string cut = file.GetString("S", "kanji", "");
  EXPECT_EQ(cut.size(), 127u * 3);  // 127 double-byte characters are 254 bytes; a 128th would pass 255
  // One a and 127 b are 128 bytes, the half-width ｱ adds one, which leaves room for 126 c: 128 + 1
  // + 126 = 255. In UTF-8 the kana takes three bytes, so the result has 257.
  EXPECT_EQ(file.GetString("S", "kana", "").size(), 128u + 3 + 126);
}

TEST_F(ProfileFileTest, AFolderWithAJapaneseNameIsFound) {
  // A user's folder name in Japanese, handed on in UTF-8 as the window systems give it.
  const std::string folder = "ユーザー";
  // Goes through u8string because a path built from a plain char string is read in the system's
  // code page on Windows.
  const fs::path ini = folder_.Path() / fs::path(std::u8string(folder.begin(), folder.end())) / "RELAYPAD.INI";
  ASSERT_TRUE(ProfileFile(ini).WriteString("Option", "Top", "Yes"));
  EXPECT_EQ(ProfileFile(ini).GetString("Option", "Top", "No"), "Yes");
  EXPECT_EQ(ReadBytes(ini), WithNewFileBreaks("[Option]\nTop=Yes\n"));
  const std::u8string made = fs::directory_iterator(folder_.Path())->path().filename().u8string();
  EXPECT_EQ(std::string(made.begin(), made.end()), folder) << "the folder is named as given";
}

TEST_F(ProfileFileTest, WriteCreatesFolderFileSectionAndKey) {
  const fs::path nested = folder_.Path() / "config" / "relaypad" / "RELAYPAD.INI";
  ProfileFile file(nested);
  ASSERT_TRUE(file.WriteString("Option", "HistoryNo", " 8"));
  ASSERT_TRUE(file.WriteString("Window", "MainPos", " 1020  1524  4764  4572"));
  EXPECT_EQ(ReadBytes(nested),
            WithNewFileBreaks("[Option]\nHistoryNo= 8\n\n[Window]\nMainPos= 1020  1524  4764  4572\n"));
  EXPECT_EQ(file.GetString("Option", "HistoryNo", ""), "8");
  EXPECT_EQ(file.GetString("Window", "MainPos", ""), "1020  1524  4764  4572");
  EXPECT_EQ(EntryCount(nested.parent_path()), 1u) << "no temporary file is left behind";
}

TEST_F(ProfileFileTest, SeveralValuesAreWrittenTogetherAndARefusedOneSkipped) {
  ProfileFile file(IniPath());
  const std::string written = WithNewFileBreaks("[Option]\nTop=Yes\nHistoryNo= 8\n");
  // The result is false as soon as one value is refused, even though the other two are written.
  EXPECT_FALSE(file.WriteStrings("Option", {{"Top", "Yes"}, {"Bad", "line\nbreak"}, {"HistoryNo", " 8"}}));
  EXPECT_EQ(ReadBytes(IniPath()), written);
  EXPECT_FALSE(file.WriteStrings("Option", {{"Bad", "line\nbreak"}})) << "nothing to write";
  EXPECT_EQ(ReadBytes(IniPath()), written);
}

TEST_F(ProfileFileTest, HandEditedFileKeepsItsOtherLines) {
  const std::string handEdited =
      "; my settings\r\n"
      "[Window]\r\n"
      "MainPos=1 2 3 4\r\n"
      "[Option]\r\n"
      "; keep the toolbar\r\n"
      "ViewToolBar=Yes\r\n"
      "[Mine]\r\n"
      "note=keep me\r\n";
  WriteBytes(IniPath(), handEdited);
  ProfileFile file(IniPath());
  ASSERT_TRUE(file.WriteString("Option", "ViewToolBar", "No"));
  // Top is new, so it goes to the end of its section, ahead of [Mine], with the CR LF of the file.
  ASSERT_TRUE(file.WriteString("Option", "Top", "Yes"));
  EXPECT_EQ(ReadBytes(IniPath()),
            "; my settings\r\n"
            "[Window]\r\n"
            "MainPos=1 2 3 4\r\n"
            "[Option]\r\n"
            "; keep the toolbar\r\n"
            "ViewToolBar=No\r\n"
            "Top=Yes\r\n"
            "[Mine]\r\n"
            "note=keep me\r\n");
}

TEST_F(ProfileFileTest, RewriteKeepsTheFilesPermissionsAndOwner) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows files have no owner, group and other permissions";
#endif
  using fs::perms;
  // Each mode keeps the owner's write permission: without it WriteString would refuse the file.
  const perms modes[] = {
      perms::owner_read | perms::owner_write | perms::group_read | perms::others_read,
      perms::owner_read | perms::owner_write,
      perms::owner_read | perms::owner_write | perms::group_read | perms::group_write,
      perms::owner_read | perms::owner_write | perms::others_read,
  };
  for (const perms mode : modes) {
    SCOPED_TRACE(testing::Message() << std::oct << static_cast<int>(mode));
    WriteBytes(IniPath(), "[Option]\nTop=Yes\n");
    fs::permissions(IniPath(), mode);
    ProfileFile file(IniPath());
    ASSERT_TRUE(file.WriteString("Option", "Top", "No"));
    // A new file gets its permissions from the process's umask, so the writer has to carry over
    // those of the file it replaces.
    EXPECT_EQ(fs::status(IniPath()).permissions(), mode);
    EXPECT_EQ(file.GetString("Option", "Top", ""), "No");
  }
}

TEST_F(ProfileFileTest, RootWritingAUsersFileKeepsItTheUsers) {
#ifndef _WIN32
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const uid_t user = 65534;  // nobody
  const gid_t group = 65534;
  WriteBytes(IniPath(), "[Option]\nTop=Yes\n");
  ASSERT_EQ(::chown(IniPath().c_str(), user, group), 0);
  ASSERT_EQ(::chmod(IniPath().c_str(), 0640), 0);
  // The replacement is created by root and would belong to root unless the owner and group were
  // passed on.
  ASSERT_TRUE(ProfileFile(IniPath()).WriteString("Option", "Top", "No"));
  struct stat written {};
  ASSERT_EQ(::stat(IniPath().c_str(), &written), 0);
  EXPECT_EQ(written.st_uid, user);
  EXPECT_EQ(written.st_gid, group);
  EXPECT_EQ(written.st_mode & 07777, 0640u);
#else
  GTEST_SKIP() << "Windows files have no owner of this kind";
#endif
}

TEST_F(ProfileFileTest, ReadOnlyFileIsLeftAlone) {
  // chmod a-w: root may write it all the same, but the user has said it is not to change.
  const std::string old = "[Option]\nTop=Yes\n";
  WriteBytes(IniPath(), old);
  fs::permissions(IniPath(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const fs::perms mode = fs::status(IniPath()).permissions();
  ProfileFile file(IniPath());
  // Since root's writes pass regardless, the refusal has to come from the mode bits and not from a
  // failed open.
  EXPECT_FALSE(file.WriteString("Option", "Top", "No"));
  EXPECT_EQ(ReadBytes(IniPath()), old);
  EXPECT_EQ(fs::status(IniPath()).permissions(), mode);
  EXPECT_EQ(EntryCount(folder_.Path()), 1u) << "no temporary file is left behind";
  fs::permissions(IniPath(), fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(ProfileFileTest, LinkedFileIsWrittenAtItsTargetAndStaysALink) {
#ifdef _WIN32
  GTEST_SKIP() << "links need privileges on Windows";
#endif
  const fs::path dotfiles = folder_.Path() / "dotfiles";
  const fs::path target = dotfiles / "relaypad.ini";
  const fs::path settings = folder_.Path() / "config";
  const struct {
    const char* name;
    std::function<void()> link;  // links IniPath() to `target`
    bool targetExists;
  } cases[] = {
      {"absolute link", [&] { fs::create_symlink(target, IniPath()); }, true},
      {"relative link", [&] { fs::create_symlink("dotfiles/relaypad.ini", IniPath()); }, true},
      {"chain of links",
       [&] {
         // A relative link counts from the folder it stands in: middle.ini starts in config and so
         // needs the ../, while IniPath() does not.
         fs::create_directory(settings);
         fs::create_symlink("../dotfiles/relaypad.ini", settings / "middle.ini");
         fs::create_symlink("config/middle.ini", IniPath());
       },
       true},
      {"dangling link", [&] { fs::create_symlink(target, IniPath()); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left. On the first round there is nothing yet, which these
    // calls accept, and remove takes away the link itself, not its target.
    fs::remove_all(dotfiles);
    fs::remove_all(settings);
    fs::remove(IniPath());
    fs::create_directory(dotfiles);
    if (c.targetExists) WriteBytes(target, "; mine\n[Option]\nTop=Yes\n");
    c.link();

    ProfileFile file(IniPath());
    ASSERT_TRUE(file.WriteString("Option", "Top", "No"));
    // Renaming over the link's own path would turn it into a plain file and leave the target
    // unchanged, so links must be followed before the replacement.
    EXPECT_TRUE(fs::is_symlink(IniPath()));
    EXPECT_EQ(file.GetString("Option", "Top", ""), "No");
    EXPECT_EQ(ReadBytes(target),
              c.targetExists ? "; mine\n[Option]\nTop=No\n" : WithNewFileBreaks("[Option]\nTop=No\n"));
    EXPECT_EQ(EntryCount(dotfiles), 1u) << "no temporary file is left beside the target";
  }
}

TEST_F(ProfileFileTest, LinkLoopAndLinkToAMissingFolderFail) {
#ifdef _WIN32
  GTEST_SKIP() << "links need privileges on Windows";
#endif
  // The link names itself, so following it never arrives at a file and has to be given up.
  fs::create_symlink("RELAYPAD.INI", IniPath());
  EXPECT_FALSE(ProfileFile(IniPath()).WriteString("Option", "Top", "No"));
  EXPECT_TRUE(fs::is_symlink(IniPath()));
  fs::remove(IniPath());

  fs::create_symlink(folder_.Path() / "gone" / "relaypad.ini", IniPath());
  // Missing folders are created for a plain path, as in WriteCreatesFolderFileSectionAndKey, but
  // not for a link's target.
  EXPECT_FALSE(ProfileFile(IniPath()).WriteString("Option", "Top", "No"));
  EXPECT_TRUE(fs::is_symlink(IniPath()));
  EXPECT_FALSE(fs::exists(folder_.Path() / "gone")) << "the folder of a link's target is not made up";
}

TEST_F(ProfileFileTest, ShiftJisFileIsReadAndRewrittenAsUtf8) {
  WriteBytes(IniPath(), "; \x90\xDD\x92\xE8\r\n[Option]\r\nSendTextKey=<\x81\x83\r\n");  // "設定" in the comment
  ProfileFile file(IniPath());
  EXPECT_EQ(file.GetString("Option", "SendTextKey", ""), "<＜");
  // Setting one key rewrites the whole text, so the comment and SendTextKey also change to UTF-8
  // while the CR LF breaks stay.
  ASSERT_TRUE(file.WriteString("Option", "Top", "No"));
  EXPECT_EQ(ReadBytes(IniPath()), "; 設定\r\n[Option]\r\nSendTextKey=<＜\r\nTop=No\r\n");
}

TEST_F(ProfileFileTest, ReadOnlyFolderKeepsTheOldFile) {
  WriteBytes(IniPath(), "[Option]\nTop=Yes\n");
  // Without write permission on the folder neither a temporary file nor a rename is possible,
  // whatever the file's own mode.
  fs::permissions(folder_.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  // Tries the permission out instead of asking for the user, which covers root and Windows alike.
  if (std::ofstream(folder_.Path() / "probe")) {
    GTEST_SKIP() << "the folder stays writable (permissions do not bind root, nor exist on Windows)";
  }
  ProfileFile file(IniPath());
  EXPECT_FALSE(file.WriteString("Option", "Top", "No"));
  EXPECT_EQ(ReadBytes(IniPath()), "[Option]\nTop=Yes\n");
}

TEST_F(ProfileFileTest, FailedReplaceLeavesNoTemporaryFile) {
  // A folder where the file should be: the temporary file is written but cannot be renamed over it.
  const fs::path blocked = folder_.Path() / "RELAYPAD.INI";
  fs::create_directory(blocked);
  WriteBytes(blocked / "inside", "x");
  ProfileFile file(blocked);
  EXPECT_FALSE(file.WriteString("Option", "Top", "No"));
  EXPECT_EQ(file.GetString("Option", "Top", "Yes"), "Yes");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator()), 1);
  EXPECT_EQ(ReadBytes(blocked / "inside"), "x");
}

TEST_F(ProfileFileTest, FolderThatCannotBeCreatedFails) {
  WriteBytes(folder_.Path() / "file", "not a folder");
  ProfileFile file(folder_.Path() / "file" / "RELAYPAD.INI");
  EXPECT_FALSE(file.WriteString("Option", "Top", "No"));
  EXPECT_EQ(ReadBytes(folder_.Path() / "file"), "not a folder");
}

TEST_F(ProfileFileTest, OversizedFileIsNeitherReadNorReplaced) {
  // 16 bytes of settings and 2 MiB of semicolons, 2097168 bytes in all.
  const std::string huge = "[Option]\nTop=No\n" + std::string(2 << 20, ';');
  WriteBytes(IniPath(), huge);
  ProfileFile file(IniPath());
  EXPECT_EQ(file.GetString("Option", "Top", "Yes"), "Yes");
  // Writing means editing the text that was read, so a file too large to read cannot be rewritten
  // without losing its content.
  EXPECT_FALSE(file.WriteString("Option", "Top", "Yes"));
  EXPECT_EQ(fs::file_size(IniPath()), huge.size());
}

}  // namespace
}  // namespace relaypad::core
