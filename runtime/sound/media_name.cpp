// sound: the names music and movies are asked for, handed to the media layer
// to be looked up on the player's own thread; files' media archive is read
// here only for its name.
#include "runtime/files/resource_archive.h"
#include "runtime/files/runtime_archives.h"
#include "runtime/sound/media_backend.h"

MediaName mediaNameToLookUp(const char* name) {
    ResourceArchive* archive = mediaArchive();
    if (archive == nullptr) return MediaName::lookedUpIn(name != nullptr ? name : "", "");
    archive->releaseLastFetch();
    return MediaName::lookedUpIn(name != nullptr ? name : "", archive->enabled != 0 ? archive->archiveName : "");
}
