#include "support/TestSupport.h"

#include "shared/Globals.h"

#include <QFile>
#include <QFileInfo>

namespace {

class FileCopy : public ::testing::Test
{
protected:
    QString path(const QString& relative) const { return m_dir.path() + "/" + relative; }
    void file(const QString& relative, const QByteArray& bytes = "data") { writeFile(path(relative), bytes); }
    void folder(const QString& relative) { ASSERT_TRUE(QDir().mkpath(path(relative))); }
    bool exists(const QString& relative) const { return QFileInfo::exists(path(relative)); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(FileCopy, FilesAndFolders)
{
    using Globals::CopyFileOrFolder;
    file("a.db", "first");
    EXPECT_TRUE(CopyFileOrFolder(path("a.db"), path("b.db")));
    EXPECT_EQ(readFile(path("b.db")), "first");
    file("c.db", "other");
    EXPECT_FALSE(CopyFileOrFolder(path("c.db"), path("b.db"))); // an existing file is not replaced
    EXPECT_EQ(readFile(path("b.db")), "first");
    folder("into");
    EXPECT_TRUE(CopyFileOrFolder(path("a.db"), path("into")));
    EXPECT_EQ(readFile(path("into/a.db")), "first");

    folder("empty");
    folder("dest");
    EXPECT_TRUE(CopyFileOrFolder(path("empty"), path("dest")));
    EXPECT_TRUE(QFileInfo(path("dest/empty")).isDir());

    // A folder of the same name at the destination is copied into.
    file("tree/one.txt", "1");
    file("tree/sub/two.txt", "2");
    file("dest/tree/old.txt", "old");
    EXPECT_TRUE(CopyFileOrFolder(path("tree"), path("dest")));
    EXPECT_EQ(readFile(path("dest/tree/one.txt")), "1");
    EXPECT_EQ(readFile(path("dest/tree/sub/two.txt")), "2");
    EXPECT_EQ(readFile(path("dest/tree/old.txt")), "old");

    // A file where the folder would go: nothing is copied.
    folder("blocked");
    file("blocked/tree", "a file");
    EXPECT_FALSE(CopyFileOrFolder(path("tree"), path("blocked")));
    EXPECT_EQ(readFile(path("blocked/tree")), "a file");

    // Into itself: refused before anything is made.
    EXPECT_FALSE(CopyFileOrFolder(path("tree"), path("tree")));
    EXPECT_FALSE(CopyFileOrFolder(path("tree"), path("tree/sub")));
    EXPECT_FALSE(exists("tree/sub/tree"));
    EXPECT_FALSE(CopyFileOrFolder(path("missing"), path("dest")));
}

TEST_F(FileCopy, StopsAtASymbolicLinkKeepingWhatWasCopied)
{
    file("outside/secret.txt", "secret");
    file("src/1.txt", "1");
    file("src/2.txt", "2");
    ASSERT_TRUE(QFile::link(path("outside"), path("src/3-link")));
    file("src/4.txt", "4");
    folder("dest");
    EXPECT_FALSE(Globals::CopyFileOrFolder(path("src"), path("dest")));
    EXPECT_TRUE(exists("dest/src/1.txt"));
    EXPECT_TRUE(exists("dest/src/2.txt"));
    EXPECT_FALSE(exists("dest/src/3-link"));
    EXPECT_FALSE(exists("dest/src/3-link/secret.txt"));
    EXPECT_FALSE(exists("dest/src/4.txt"));

    ASSERT_TRUE(QFile::link(path("src/1.txt"), path("link.txt")));
    EXPECT_FALSE(Globals::CopyFileOrFolder(path("link.txt"), path("copy.txt")));
    EXPECT_FALSE(exists("copy.txt"));
}
