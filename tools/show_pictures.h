// Where the tool looks for a show's pictures, and the warning for each that cannot
// be read: without it a missing picture silently renders as the no-picture sign.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A relative picture name is looked for beside the show's file first, then in the
// current folder, then (by its file name) in the picture folder. A name found beside
// the show is replaced in the stored show's bytes by that path, so that the plug-in
// reads the same file. Then each picture is read once with the plug-in's readers;
// the result holds, per picture record, "" or why it cannot be read. showPath "-"
// (standard input) has no folder of its own.
std::vector<std::string> findShowPictures(std::vector<uint8_t>& show, const std::string& showPath,
                                          const std::string& pictureFolder);
// The same for one picture name; path receives where it was found.
std::string findPicture(const std::string& name, const std::string& showPath, const std::string& pictureFolder,
                        std::string& path);
// One warning per picture that cannot be read, naming it; returns how many.
int32_t warnMissingPictures(const std::vector<std::string>& problems, const std::vector<std::string>& names,
                            const std::string& subject);
// The picture names of a stored show, per picture record.
std::vector<std::string> storedPictureNames(const std::vector<uint8_t>& show);
