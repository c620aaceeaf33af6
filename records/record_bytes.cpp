#include "records/record_bytes.h"

#include "core/link_client_services.h"
#include "core/live_game.h"
#include "records/html_record.h"
#include "records/pgn_record.h"
#include "records/shogi_record_file.h"

bool isHtmlPath(const std::filesystem::path& path)
{
    return path.native().size() >= 6 && (hasGameFileExtension(path, ".html") || hasGameFileExtension(path, ".htm"));
}

std::string recordBytesByExtension(const std::filesystem::path& path)
{
    if (isHtmlPath(path)) return writeHtmlRecord(linkPlayerNames);
    std::string bytes;
    if (gameKind == GameKind::Shogi) bytes = shogiRecordBytes(path);
    return bytes.empty() ? writePgn() : bytes;
}
