// The logger's directory listing and file-size replies: listing lines become nodes of the
// file tree (a folder's lines below it), each node's logger path is formed, and every
// line is read as a size reply.

#include "fuzzsupport.h"

#include "logger/datafiles.h"
#include "logger/filebrowser.h"
#include "logger/filecommands.h"
#include "logger/filetree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList lines = kvlfuzz::lines(data, size);
    kvl::FileTree tree;
    kvl::FileNode *folder = nullptr;
    for (const QString &line : lines) {
        kvl::FileNode *node = tree.add(line.startsWith(u'[') ? nullptr : folder, line);
        if (line.startsWith(u'['))
            folder = node;
        (void)kvl::fileNodeListedPath(*node);
        (void)kvl::fileNodePath(*node);
        (void)kvl::StringCount(line);
    }
    (void)kvl::mergeDataLines(lines, lines.mid(1));
    return 0;
}
