/*
 * Builds a tree of the logger's folders and files from its DIR listings and acts on the selected
 * node: listing the root, opening a folder, handing a .TXT file on for download, and deleting a
 * file. Each action runs its commands inside closingTerminalModeAfter, waits a fixed settle time
 * after DIR succeeds, then reads the whole terminal view into the tree. Folder nodes carry
 * brackets ("[SL01]", "[\]"), while file nodes keep the listed text with its size. A path is built
 * from a node and its direct parent only. The button entry points hold an OperationGuard and an
 * OperationDevice, which fileList skips when called from delFileButton, whose guard is still held.
 */
#include "logger/filebrowser.h"

#include "app/session.h"
#include "link/exchange.h"
#include "link/receiveframing.h"
#include "link/serialport.h"
#include "logger/clockcommands.h"
#include "logger/filecommands.h"
#include "logger/filetree.h"
#include "logger/loggerbutton.h"
#include "logger/terminalbracket.h"

#include <optional>

namespace kvl {

namespace {

// The DIR exchange ends at the first entry line; the rest of the listing gets this long to
// arrive before the terminal view is read.
constexpr int RootListingSettleMs = 300;
constexpr int FolderListingSettleMs = 500;
// The logger needs this long to change folder.
constexpr int ChangeFolderSettleMs = 500;

// The root folder's node text; withoutBrackets turns it into "\", which FolderOpen takes as the
// root.
const QString RootNode = QStringLiteral("[\\]");

// Every bracket is removed, wherever it stands: "[SL01]" gives "SL01".
QString withoutBrackets(QString text)
{
    text.remove(u'[');
    text.remove(u']');
    return text;
}

// The lines of the terminal view from index 1 into the tree under `parentNode`.
void addListing(Session &session, FileTree &tree, FileNode *parentNode, bool rootLineIsRootFolder)
{
    const QStringList lines = session.Views.lines(RxView::Terminal);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.contains(u"[.]") || (rootLineIsRootFolder && line.contains(u"ROOT")))
            tree.add(parentNode, RootNode);
        else if (!line.contains(u"[..]"))
            tree.add(parentNode, line);
    }
}

// takeGuard is false only when the caller already holds the operation guard; the result is
// whatever session.Result holds after the listing, and false when the link is down, nothing is
// selected or a group is selected.
bool fileList(Session &session, FileTree &tree, bool selectedIsGroup, bool takeGuard)
{
    if (!loggerLinkUp(session))
        return false;
    if (session.Selected_index < 0 || selectedIsGroup)
        return false;
    std::optional<OperationGuard> guard;
    std::optional<OperationDevice> device;
    if (takeGuard) {
        guard.emplace(session);
        if (guard->refused())
            return false;
        device.emplace(session);
    }

    const int index = session.Selected_index;
    session.Start_flg();
    session.progress().setProgress(QStringLiteral("pgbDown"), 0);
    tree.clear();
    BusyCursorScope busy(session);
    closingTerminalModeAfter(
        session, index,
        [&] {
            // Each step runs only when the one before succeeded, so the first failure skips the
            // rest and ends in "No Answer".
            session.Result = PROGRAM_COMMAND_Terminal_Mode_Close(session, index);
            if (session.Result)
                session.Result = PROGRAM_COMMAND_Terminal_Mode_Open(session, index);
            if (session.Result)
                session.Result = PROGRAM_COMMAND_ROOT(session, index);
            if (session.Result) {
                // Set before DIR, because addListing reads the listing back from the terminal
                // view.
                session.RxTypeIndex = RxView::Terminal;
                session.Result = PROGRAM_COMMAND_DIR(session, index);
            }
            if (session.Result) {
                session.Buff.clear();
                session.delay(RootListingSettleMs);
                tree.clear();
                addListing(session, tree, nullptr, /*rootLineIsRootFolder=*/false);
            } else {
                session.message(QStringLiteral("No Answer"));
            }
        },
        [&] { return session.Connect_flg; });
    return session.Result;
}

} // namespace

// Keeps at most three characters after the first dot, which drops the size suffix of a listing
// line: "\SL01\DATA.TXT(1234)" gives "\SL01\DATA.TXT". Text without a dot is returned unchanged.
QString cutAfterExtension(const QString &path)
{
    const qsizetype dot = path.indexOf(u'.');
    return dot < 0 ? path : path.left(dot + 4);
}

// A top-level node gives "\" + its text. A child of "[SL01]" named "DATA.TXT(1234)" gives
// "\SL01\DATA.TXT(1234)", with the size still attached for FileDown to parse.
QString fileNodeListedPath(const FileNode &node)
{
    if (!node.parent)
        return QStringLiteral("\\") + node.text;
    return QStringLiteral("\\") + withoutBrackets(node.parent->text) + QStringLiteral("\\") + node.text;
}

QString fileNodePath(const FileNode &node)
{
    return cutAfterExtension(fileNodeListedPath(node));
}

// "[SL01]" gives the folder "SL01", while "[\]" gives "\", the root, whose listing replaces the
// whole tree. The reply to ROOT is not checked.
void FolderOpen(Session &session, FileTree &tree, const QString &nodeText)
{
    const QString folder = withoutBrackets(nodeText);
    const bool root = folder == u"\\";
    const int index = session.Selected_index;
    if (!PROGRAM_COMMAND_Terminal_Mode_Open(session, index))
        return;
    PROGRAM_COMMAND_ROOT(session, index);
    session.Buff.clear();
    session.RxTypeIndex = RxView::Terminal;
    RxTypeMemoClear(session);
    if (root)
        tree.clear();
    // From the root, so that the folder is found wherever the logger was left.
    sendCommand(session, QStringLiteral("CD ") + folder);
    session.delay(ChangeFolderSettleMs);
    session.Result = PROGRAM_COMMAND_DIR(session, index);
    if (session.Result) {
        session.Buff.clear();
        session.delay(FolderListingSettleMs);
        // Read at the end: the user may have moved the selection during the waits. After
        // the root's clear there is none, and the root listing fills the top level.
        FileNode *target = tree.selected();
        // The folder's old entries are dropped first, so that opening it twice does not add
        // duplicates.
        tree.removeChildren(target);
        addListing(session, tree, target, /*rootLineIsRootFolder=*/true);
    }
    // Only a non-root folder is expanded: after the root's clear there may be no selection to
    // expand.
    if (!root)
        tree.setExpanded(tree.selected(), true);
}

bool fileListButton(Session &session, FileTree &tree, bool selectedIsGroup)
{
    return fileList(session, tree, selectedIsGroup, /*takeGuard=*/true);
}

// A refused press returns an empty result, as does a press with no selected node, a closed port or
// a link that is down. The result is set before the action runs, so it names the action even when
// that action fails.
FileTreeActionResult fileTreeDoubleClick(Session &session, FileTree &tree, const FileNodeDownload &download)
{
    OperationGuard guard(session);
    if (guard.refused())
        return {};
    const OperationDevice device(session);
    BusyCursorScope busy(session);
    FileTreeActionResult result;
    // Used both as a check inside the action and as the condition handed to
    // closingTerminalModeAfter.
    auto portOpen = [&] { return session.ComPort && session.ComPort->isOpen(); };
    session.lineSinks().clearView(RxView::Terminal);
    closingTerminalModeAfter(
        session, session.Selected_index,
        [&] {
            const FileNode *node = tree.selected();
            if (!node || !portOpen() || !session.Connect_flg)
                return;
            // A Stop pressed during an earlier operation must not end this one's waits.
            session.Start_flg();
            const QString text = node->text;
            if (text.contains(u'[')) {
                result = {FileTreeAction::FolderOpened, text};
                FolderOpen(session, tree, text);
            } else if (text.contains(u".TXT")) {
                result = {FileTreeAction::DownloadRequested, fileNodeListedPath(*node)};
                session.progress().setProgress(QStringLiteral("pgbDown"), 0);
                // FileDown clears the upper download view only when this is set to DownloadUpper.
                session.RxTypeIndex = RxView::DownloadUpper;
                if (download)
                    download(result.path);
            }
        },
        portOpen);
    return result;
}

bool delFileButton(Session &session, FileTree &tree, bool selectedIsGroup)
{
    if (!loggerLinkUp(session))
        return false;
    const FileNode *node = tree.selected();
    // A folder node ("[SL01]", "[\]") names no file to delete: nothing is sent.
    if (session.Selected_index < 0 || !node || node->text.contains(u'['))
        return false;
    OperationGuard guard(session);
    if (guard.refused())
        return false;
    const OperationDevice device(session);

    const int index = session.Selected_index;
    // Taken now: the selection may move during the waits below.
    const QString path = fileNodePath(*node);
    session.Start_flg();
    PROGRAM_COMMAND_Terminal_Mode_Close(session, index);
    if (!PROGRAM_COMMAND_Terminal_Mode_Open(session, index))
        return false;
    // A path containing '~' is refused only after terminal mode was opened, so it is closed again
    // before returning.
    if (path.contains(u'~')) {
        PROGRAM_COMMAND_Terminal_Mode_Close(session, index);
        session.message(QStringLiteral(" Error - Folder name has [~]"));
        return false;
    }
    PROGRAM_COMMAND_DelEachFILE(session, index, path);
    PROGRAM_COMMAND_Terminal_Mode_Close(session, index);
    // The listing is refreshed without a guard of its own, because this function's guard is still
    // held. True means that the delete was sent, whatever the logger answered.
    fileList(session, tree, selectedIsGroup, /*takeGuard=*/false);
    return true;
}

} // namespace kvl
