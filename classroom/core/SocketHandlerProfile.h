#pragma once
#include <QStringList>

// The rules in which the small-group classrooms' engines differ, given to the
// engine at construction. The defaults are the student classroom's.
struct SocketHandlerProfile
{
    // The room entry carries the network kind as "netType".
    bool enterRoomNetType = true;
    // "playAnimation" and "startClass" change the room; otherwise they are
    // only acknowledged (and replayed as nothing).
    bool appliesPlayAnimation = true;
    bool appliesStartClass = true;
    // A "startClass" that is not applied still hands on the class time
    // (sigStartClassTimeData with its "totalTime"), so the window joins the
    // lesson's channel.
    bool ignoredStartClassSignalsTime = false;
    // "usersStatus" also reports the teacher's presence and the lesson's start.
    bool usersStatusSignals = true;
    // An applied "usersStatus" asks the window to show everyone's presence
    // again (sigEnterOrSync 4), for a window that shows the room's people.
    bool usersStatusRefreshesRoster = false;
    // "muteAll" names the own user in sigMuteChange (else no one).
    bool muteAllNamesSelf = false;
    // A live "av" after the history is shown with the cloud-disk file details.
    bool liveAvWithFileDetails = false;
    // "doc" of a known document returns to the page last shown there (else
    // to the page the message names).
    bool docKeepsStoredPage = false;
    // A "page" turn stops at the last page (else the count, clamped at redraw).
    bool pageTurnStopsAtLast = false;
    // The "responder" the board sends carries the user's name.
    bool responderName = true;
    // The history: on this port (0: the launch data's HTTP port); a reply
    // counts as fetched only with code 0 and data, or (false) with any code.
    int historyPort = 0;
    bool historyNeedsData = false;
    // The history's last received number counts only with a next number above 0.
    bool historyMnNeedsSn = false;
    // The commands the history replay applies; empty: the engine's own list.
    QStringList replayed;
    // The link's backup addresses: the "ip" of each server address item (else
    // the long-link address list).
    bool backupsFromServerItems = false;
    // A poor line to the current server (loss of 5 or more, delay above 50)
    // starts the drop count again during a lesson, as a second drop does.
    bool poorLineResetsDrops = false;
    // A resend renews the message's send time, so the next resend waits again.
    bool resendRenewsSendTime = true;
};
