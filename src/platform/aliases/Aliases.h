#pragma once
// The alias service: classic alias records of file-system items.
//
// An alias record describes an item so that it can be found again: its name and id, its
// parent folder's name and id, and its volume. The record is the classic one, version 2,
// every number big-endian:
//
//   offset size field
//        0    4 creator's own type, 0
//        4    2 record size in bytes, the whole record
//        6    2 version, 2
//        8    2 kind: 0 file, 1 folder
//       10   28 volume name: a length byte then at most 27 bytes, zero-filled
//       38    4 volume creation date
//       42    2 volume signature "H+"
//       44    2 volume type: 0 fixed disk, 5 other
//       46    4 parent folder id
//       50   64 file name: a length byte then at most 63 bytes, zero-filled
//      114    4 file id
//      118    4 file creation date
//      122    8 file type and creator, zero
//      130    4 levels from and to, -1 and -1
//      134    4 volume attributes
//      138    2 volume file-system id, 0
//      140   10 reserved, zero
//      150      tagged entries (AliasTag), each: tag (signed 16), length (16), data, and one
//               zero byte when the length is odd; last the end tag with length 0.
//
// How the fields are filled on this system:
// - The item is found by its path made absolute and with every link resolved, as turning a
//   path into a file reference does; the record describes what the path leads to.
// - Dates are seconds since 1904-01-01 00:00 UTC, held to what 32 unsigned bits can hold.
//   A creation date is the birth time where the file system records one, else the time of
//   the last modification.
// - Ids are inode numbers, low 32 bits. A volume's root folder has the parent id 1, the id
//   the platform gives the parent of every root folder.
// - The volume is the mount that holds the item (the longest mount point that contains its
//   path; of equal ones the later mount, which hides the earlier). Its name is the last
//   component of the mount point; for the root mount, which has none, it is the last
//   component of the mounted source (a device such as /dev/vda gives "vda"), or "root".
//   The name of a volume's root folder is the volume name.
//   Volume type 0 for a source that is a device under /dev, 5 for anything else; volume
//   attributes have bit 15 (locked by software) set for a read-only mount, no other bit.
//   The volume creation date is that of the mount point's folder.
// - Names in the record (the fixed fields and the name tags) are the UTF-8 names of the
//   file system, with ":" shown as "/" as the platform shows it in names; the fixed fields
//   are cut to their room at a character boundary, the tags hold whole names, the Unicode
//   ones as UTF-16 (a byte sequence that is not UTF-8 gives U+FFFD). The two path tags
//   hold the paths as the file system spells them: the path inside the volume begins
//   with "/" ("/" alone for the volume's root folder).
// - Records are made without a relative-to item: nothing on this system asks for one.
//
// The interface is plain C types, as the platform's own: the caller passes the path as
// bytes with their count, so that no NUL byte can cut it short, and gets the record in a
// buffer that it gives back with AliasRecordDispose.

#include <cstddef>
#include <cstdint>

// 0 for success, else the errno value of the failure.
typedef int32_t AliasStatus;

enum AliasTag : int16_t {
    kAliasTagParentFolderName = 0,
    kAliasTagParentFolderID = 1,
    kAliasTagUnicodeFileName = 14,
    kAliasTagUnicodeVolumeName = 15,
    kAliasTagPathInVolume = 18,
    kAliasTagVolumeMountPoint = 19,
    kAliasTagEnd = -1,
};

// Makes the alias record of the existing item at `path` (`pathLength` bytes, absolute or
// relative to the working directory). On success returns 0 and sets *outRecord to a new
// buffer of *outLength bytes. Fails with EINVAL for a path that holds a NUL byte, with
// ENOENT for an empty path or one that names no item, with ENAMETOOLONG when the record
// would not fit its 16-bit size, and with the errno value of any other failure; outputs
// are then left untouched.
AliasStatus AliasRecordCreateWithPath(const char* path, size_t pathLength,
                                      unsigned char** outRecord, size_t* outLength);

// Gives back a record that AliasRecordCreateWithPath made. A null record is ignored.
void AliasRecordDispose(unsigned char* record);
