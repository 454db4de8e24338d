// The kept pictures folder against what anyone may put in it: links to other files, a FIFO, a
// device, a folder that is a link or someone else's, kept files with forged sizes or another
// picture's pixels. The picture file itself is never read here: the disk cache keys a kept
// picture by the file's path and identity only.
#include "framework/picture/picture_disk_cache.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

#include <QImage>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "support/temp_dir.h"

namespace rotafor {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// Kept files are named by source and need size. This is the need size the helpers use by default.
const QSize kNeed(40, 100);

// The colour changes every 3 columns and every row, so a picture with swapped sizes or another
// picture's pixels does not compare equal.
QImage stripes(QSize size, QRgb first, QRgb second) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            image.setPixel(x, y, (x / 3 + y) % 2 ? first : second);
        }
    }
    return image;
}

// Each test gets its own temporary folder. The cache folder is not created here: the cache makes
// it itself, or a test plants something in its place first.
class PictureDiskCacheTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string folder = dir.file("cache");
    std::string photoPath = dir.file("1.jpg");
    std::string otherPath = dir.file("2.jpg");
    // Both pictures are 37 x 91. The changes below look for these sizes in the kept file and treat
    // its end as 4 bytes per pixel followed by 4 more bytes.
    QImage photo = stripes({37, 91}, 0xff102030, 0xffe0d0c0);
    QImage other = stripes({37, 91}, 0xff00ff00, 0xff0000ff);

    // Both source files must exist: the bound test shows that a kept picture of a removed file is
    // dropped.
    void SetUp() override {
        writeFile(photoPath, "a photo");
        writeFile(otherPath, "another photo");
    }
    PictureSource source(const std::string& path) const {
        return PictureSource::file(QString::fromStdString(path));
    }
    // The kept file's full path, from the name fileFor gives to this source and need size.
    std::string keptFile(const std::string& path, QSize need = kNeed) const {
        return folder + "/" + PictureDiskCache::fileFor(source(path), need).toStdString();
    }
    // Each call builds a new PictureDiskCache on the same folder, so a load after a save can only
    // find what went to disk.
    PictureDiskCache cache(std::uint64_t bound = PictureDiskCache::kDefaultBound) const {
        return PictureDiskCache(QString::fromStdString(folder), bound);
    }
    void save(const std::string& path, const QImage& image, QSize need = kNeed) const {
        cache().save(source(path), need, {image, false});
    }
    std::optional<QImage> load(const std::string& path, QSize need = kNeed) const {
        const auto kept = cache().load(source(path), need);
        // Only the image of a kept picture is returned, and nullopt when load finds nothing or
        // refuses it.
        return kept ? std::optional<QImage>(kept->image) : std::nullopt;
    }
};

// --- What someone put in place of a kept file ---------------------------------------------

enum class Planted { LinkToAFile, LinkToAKeptFile, Fifo, Device };

class PlantedEntryTest : public PictureDiskCacheTest,
                         public ::testing::WithParamInterface<Planted> {};

// Plants an entry at the kept file's path. Load must find nothing, save must leave a regular file
// there without writing through to victim, and load then returns the new photo.
TEST_P(PlantedEntryTest, isNeitherReadNorWrittenThrough) {
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string victim = dir.file("victim");
    writeFile(victim, "not a picture's to overwrite");
    const std::string planted = keptFile(photoPath);
    switch (GetParam()) {
        case Planted::LinkToAFile:
            ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
            break;
        case Planted::LinkToAKeptFile:
            // A whole, valid kept picture of the same file and size, but reached by a link.
            save(photoPath, other);
            ASSERT_EQ(::rename(planted.c_str(), victim.c_str()), 0);
            ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
            break;
        case Planted::Fifo:
            ASSERT_EQ(::mkfifo(planted.c_str(), 0600), 0);
            break;
        case Planted::Device:
            // Making a character device needs privilege. Without it mknod fails with EPERM and the
            // row is skipped.
            if (::mknod(planted.c_str(), S_IFCHR | 0600, makedev(1, 5)) != 0) {
                ASSERT_EQ(errno, EPERM);
                GTEST_SKIP() << "only root makes a device";
            }
            break;
    }
    // The bytes victim holds before the cache is used, to compare against afterwards.
    const std::string victimBefore = readFile(victim);

    EXPECT_FALSE(load(photoPath).has_value());
    save(photoPath, photo);

    EXPECT_TRUE(readFile(victim) == victimBefore) << "the file the link points to was written";
    struct stat info {};
    ASSERT_EQ(::lstat(planted.c_str(), &info), 0);
    // lstat does not follow links, so it sees the entry at the path itself.
    EXPECT_TRUE(S_ISREG(info.st_mode)) << "the kept file replaced what was planted";
    EXPECT_TRUE(load(photoPath) == photo);
}

INSTANTIATE_TEST_SUITE_P(Planted, PlantedEntryTest,
                         ::testing::Values(Planted::LinkToAFile, Planted::LinkToAKeptFile,
                                           Planted::Fifo, Planted::Device),
                         [](const auto& row) {
                             // Gives each row a readable test name.
                             switch (row.param) {
                                 case Planted::LinkToAFile:
                                     return "LinkToAFile";
                                 case Planted::LinkToAKeptFile:
                                     return "LinkToAKeptFile";
                                 case Planted::Fifo:
                                     return "Fifo";
                                 case Planted::Device:
                                     return "Device";
                             }
                             return "";
                         });

// --- The folder ---------------------------------------------------------------------------

TEST_F(PictureDiskCacheTest, aFolderThatIsALinkIsNotUsed) {
    const std::string real = dir.file("elsewhere");
    ASSERT_EQ(::mkdir(real.c_str(), 0700), 0);
    // The cache folder is a link to a real folder.
    ASSERT_EQ(::symlink(real.c_str(), folder.c_str()), 0);
    save(photoPath, photo);
    // The kept file's name, keptFile without the folder prefix, must not appear in the folder the
    // link points to.
    EXPECT_EQ(::access((real + "/" + keptFile(photoPath).substr(folder.size() + 1)).c_str(), F_OK),
              -1);
    EXPECT_FALSE(load(photoPath).has_value());
}

TEST_F(PictureDiskCacheTest, aFolderOfAnotherUserIsNotUsed) {
    const passwd* nobody = ::getpwnam("nobody");
    // Giving the folder away needs root and a "nobody" account.
    if (::geteuid() != 0 || nobody == nullptr) {
        GTEST_SKIP() << "only root gives a folder to another user";
    }
    save(photoPath, photo);
    // The picture loads while the folder is still the user's, so the failure after chown comes
    // from the new owner.
    ASSERT_EQ(load(photoPath), photo);
    ASSERT_EQ(::chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    EXPECT_FALSE(load(photoPath).has_value());
    save(otherPath, other);
    // In a folder owned by another user the cache neither reads nor writes.
    EXPECT_EQ(::access(keptFile(otherPath).c_str(), F_OK), -1);
}

TEST_F(PictureDiskCacheTest, aNewFolderIsTheUsersAloneAndKeepsNoTemporaryFiles) {
    save(photoPath, photo);
    // A second save under the same source and size replaces the first file.
    save(photoPath, other);
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // Only the permission bits of st_mode are compared.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(load(photoPath), other);
    std::vector<std::string> names;
    DIR* listing = ::opendir(folder.c_str());
    ASSERT_NE(listing, nullptr);
    while (const dirent* entry = ::readdir(listing)) {
        // Skips only "." and "..". Any other name, including a dot-prefixed temporary longer than
        // two characters, is listed, so a leftover would fail the check.
        if (entry->d_name[0] != '.' || std::strlen(entry->d_name) > 2) {
            names.emplace_back(entry->d_name);
        }
    }
    ::closedir(listing);
    EXPECT_EQ(names, std::vector<std::string>{keptFile(photoPath).substr(folder.size() + 1)});
}

// --- Kept files that were changed ---------------------------------------------------------

void replaceAll(std::string& bytes, const std::string& from, const std::string& to) {
    // The search resumes past the inserted text, so a replacement that contains from is not
    // replaced again and the loop ends.
    for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at)) {
        bytes.replace(at, from.size(), to);
        at += to.size();
    }
}

// Width, then height, each as four bytes with the most significant first; (37, 91) gives 00 00 00
// 25 00 00 00 5B.
std::string bigEndianSize(int width, int height) {
    std::string bytes;
    for (const int value : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes += static_cast<char>((static_cast<unsigned>(value) >> shift) & 0xff);
        }
    }
    return bytes;
}

// A named edit to a kept file's bytes, given the other picture's kept bytes as well.
struct Change {
    const char* name;
    void (*apply)(std::string& kept, const std::string& otherKept);
};

class ChangedKeptFileTest : public PictureDiskCacheTest,
                            public ::testing::WithParamInterface<Change> {};

// Every change must make load refuse the kept file.
TEST_P(ChangedKeptFileTest, isDecodedAgain) {
    save(photoPath, photo);
    save(otherPath, other);
    std::string kept = readFile(keptFile(photoPath));
    const std::string before = kept;
    GetParam().apply(kept, readFile(keptFile(otherPath)));
    // Proves the change matched something, for example that the size bytes were found.
    ASSERT_NE(kept, before);
    writeFile(keptFile(photoPath), kept);
    EXPECT_FALSE(load(photoPath).has_value());
}

const Change kChanges[] = {
    {"swappedSizes",
     [](std::string& kept, const std::string&) {
         replaceAll(kept, bigEndianSize(37, 91), bigEndianSize(91, 37));
     }},
    {"hugeSizes",
     [](std::string& kept, const std::string&) {
         replaceAll(kept, bigEndianSize(37, 91), bigEndianSize(16384, 16384));
     }},
    {"sizesBeyondAnyPicture",
     [](std::string& kept, const std::string&) {
         replaceAll(kept, bigEndianSize(37, 91), bigEndianSize(0x7fffffff, 0x7fffffff));
     }},
    {"pixelsOfAnotherPicture",
     [](std::string& kept, const std::string& otherKept) {
         // 37 * 91 * 4 = 13468 pixel bytes plus the 4 bytes after them, all taken from other's
         // kept file. The next row's name calls those 4 bytes the checksum.
         const std::size_t pixels = 37 * 91 * 4 + 4;
         kept.replace(kept.size() - pixels, pixels, otherKept.substr(otherKept.size() - pixels));
     }},
    {"pixelsOfAnotherPictureWithoutTheChecksum",
     [](std::string& kept, const std::string& otherKept) {
         // Swaps only the pixel bytes and leaves the photo's own last 4 bytes.
         const std::size_t pixels = 37 * 91 * 4;
         kept.replace(kept.size() - pixels - 4, pixels,
                      otherKept.substr(otherKept.size() - pixels - 4, pixels));
     }},
    {"shearedHalfway",
     [](std::string& kept, const std::string& otherKept) {
         // 37 * 45 * 4 = 6660 bytes: the last 45 of the 91 rows come from other, and the first 46
         // stay.
         const std::size_t half = 37 * 45 * 4;
         kept.replace(kept.size() - 4 - half, half,
                      otherKept.substr(otherKept.size() - 4 - half, half));
     }},
    {"oneBitOfOnePixel",
     [](std::string& kept, const std::string&) {
         // Flips the lowest bit of the byte 100 from the end, inside the pixel bytes.
         kept[kept.size() - 100] ^= 1;
     }},
};

INSTANTIATE_TEST_SUITE_P(Changes, ChangedKeptFileTest, ::testing::ValuesIn(kChanges),
                         [](const auto& row) { return std::string(row.param.name); });

// --- The bound ----------------------------------------------------------------------------

TEST_F(PictureDiskCacheTest, theLeastRecentlyUsedGoFirstAndThePicturesOfGoneFilesAtOnce) {
    std::vector<std::string> paths;
    for (int i = 0; i < 5; ++i) {
        paths.push_back(dir.file("p" + std::to_string(i) + ".jpg"));
        writeFile(paths.back(), "photo " + std::to_string(i));
    }
    save(paths[0], photo);
    // The size of one kept file, from a save through a cache with the default bound.
    const std::uint64_t one = readFile(keptFile(paths[0])).size();
    // A bound of 3.5 kept files: a fourth save must remove one.
    const auto bounded = cache(3 * one + one / 2);  // room for three
    const auto step = [] {
        ::usleep(20'000);
    };  // later times, also on coarse clocks
    step();
    bounded.save(source(paths[1]), kNeed, {photo, false});
    step();
    bounded.save(source(paths[2]), kNeed, {photo, false});
    step();
    // Loading paths[0] counts as a use, so paths[1] becomes the least recently used.
    ASSERT_TRUE(bounded.load(source(paths[0]), kNeed).has_value());  // used again: kept
    step();
    // Four kept files pass the bound, so paths[1], the least recently used, goes.
    bounded.save(source(paths[3]), kNeed, {photo, false});
    const auto keeps = [&](int i) {
        return ::access(keptFile(paths[i]).c_str(), F_OK) == 0;
    };
    EXPECT_TRUE(keeps(0));
    EXPECT_FALSE(keeps(1));
    EXPECT_TRUE(keeps(2));
    EXPECT_TRUE(keeps(3));

    ASSERT_EQ(::unlink(paths[2].c_str()), 0);
    step();
    // paths[2]'s kept picture goes because its file is gone. That leaves 0, 3 and 4, three files
    // within the bound, so nothing else is removed.
    bounded.save(source(paths[4]), kNeed, {other, false});
    EXPECT_FALSE(keeps(2)) << "the picture of a file that is gone";
    EXPECT_TRUE(keeps(0));
    EXPECT_TRUE(keeps(3));
    EXPECT_TRUE(keeps(4));
}

TEST_F(PictureDiskCacheTest, eachSizeKeepsItsOwnPicture) {
    // Twice the size, kept under a need size of 80 x 200. Each need size gets its own kept file,
    // and neither save overwrites the other.
    const QImage large = stripes({74, 182}, 0xff102030, 0xffe0d0c0);
    save(photoPath, photo, {40, 100});
    save(photoPath, large, {80, 200});
    EXPECT_EQ(load(photoPath, {40, 100}), photo);
    EXPECT_EQ(load(photoPath, {80, 200}), large);
}

}  // namespace
}  // namespace rotafor
