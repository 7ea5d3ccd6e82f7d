.pragma library
// The classroom window's routing rules, apart from the views they drive so
// that they can be checked with stand-ins.

// A prompt code of the board view. v holds the views: popup, videoStrip,
// toolbar (the one-to-one tool column), pageControls (the views with
// whetherAllowedClick) and roster (the roster model).
function promptInterface(code, v) {
    code = String(code);
    if (code === "68") {
        v.videoStrip.handlPromptInterfaceHandl(code);
        return;
    }
    if (["65", "0", "1", "2", "63", "64", "80"].indexOf(code) >= 0) {
        v.popup.setPopupWidget(code);
        return;
    }
    if (code === "66") {
        v.videoStrip.setStartClassTimeData(v.roster.getStartClassTimelen());
        v.popup.setPopupWidget(code);
        return;
    }
    if (code === "67") {
        v.popup.setPopupWidget(code);
        return;
    }
    v.videoStrip.handlPromptInterfaceHandl(code);
    if (code === "62") {
        v.toolbar.teacherEmpowerment = v.roster.getUserBrushPermissions() === "1";
    } else if (code === "70" || code === "71" || code === "72") {
        setPageRights(v.pageControls, v.roster.isUserPagePermissions());
    } else if (code === "22") {
        v.toolbar.teacherEmpowerment = false;
        setPageRights(v.pageControls, true);
    } else if (["56", "showAutoChangeIpview", "autoChangeIpSuccess", "autoChangeIpFail"].indexOf(code) >= 0) {
        v.popup.setPopupWidget(code);
    }
}

function setPageRights(controls, allowed) {
    for (var i = 0; i < controls.length; ++i)
        controls[i].whetherAllowedClick = allowed;
}

// The leave button: "bclose" (a B student confirms), "close" (the A student
// chooses between leaving for now and ending) or "" (close at once).
function closeRequest(studentType, teacherOnline) {
    if (studentType === "B")
        return "bclose";
    return teacherOnline ? "close" : "";
}

// A lesson media command: type "video" or "audio"; control "play", "stop" or
// anything else (pause).
function playMedia(avType, controlType, avUrl, startTime, audioPlayer, mediaPlayer) {
    var start = Number(startTime) * 1000;
    if (avType === "video") {
        audioPlayer.stopVideo();
        if (controlType === "stop") {
            mediaPlayer.stopVideo();
            mediaPlayer.visible = false;
            return;
        }
        if (controlType === "play") {
            mediaPlayer.pauseVideo();
            mediaPlayer.playTipContentTimes = isNaN(start) ? 0 : start;
            mediaPlayer.setAudioUrl(avUrl);
        } else {
            mediaPlayer.playStatues = false;
        }
        mediaPlayer.visible = true;
    } else if (avType === "audio") {
        mediaPlayer.stopVideo();
        mediaPlayer.visible = false;
        if (controlType === "stop") {
            audioPlayer.stopVideo();
        } else if (controlType === "play") {
            audioPlayer.pauseVideo();
            audioPlayer.playTipContentTimes = isNaN(start) ? 0 : start;
            audioPlayer.setAudioUrl(avUrl);
        } else {
            audioPlayer.playStatues = false;
        }
    }
}

// Where the board goes in and out of full screen; l holds the layout values
// (fullWidth, fullHeight, fullWidthX, fullHeightY, midWidth, midHeight,
// midWidthX, midHeightY, midHeightYs, fullWidths) and titleHeight the height
// of the title strip when it shows, else 0.
function boardGeometry(full, titleHeight, l) {
    if (full)
        return {x: l.fullWidthX, y: titleHeight > 0 ? titleHeight : l.fullHeightY, width: l.fullWidth, height: l.fullHeight};
    return {x: l.midWidthX - 5 * l.fullWidths / 1440, y: titleHeight > 0 ? l.midHeightYs : l.midHeightY,
            width: l.midWidth, height: l.midHeight};
}

// A key of the small-group tool bar. v holds board (the board view), brush
// and eraser (the panels), feedback (the problem picker), roster (the roster
// window), rosterModel, toolColumn (the one-to-one tool column) and fold().
function toolbarKey(keys, v) {
    v.brush.focus = false;
    v.eraser.focus = false;
    v.feedback.visible = false;
    switch (Number(keys)) {
    case 2:
        v.board.setCursorShapeType(0);
        break;
    case 3:
        v.board.setPenColors(v.brush.penColor);
        v.board.changeBrushSizes(v.brush.brushWidth);
        v.toolColumn.handlBrushImageColor(v.brush.penColor);
        v.brush.focus = true;
        break;
    case 4:
        v.eraser.focus = true;
        v.board.setEraserSize(v.eraser.eraserSize);
        v.board.setCursorShapeType(1);
        break;
    case 5:
        v.board.setCursorShapeType(4);
        break;
    case 8:
        v.board.setCursorShapeType(0);
        v.roster.visible = true;
        v.roster.addRosterData(v.rosterModel.getRosterInfo());
        break;
    case 9:
        v.fold();
        break;
    case 10:
        v.feedback.visible = true;
        break;
    default:
        break;
    }
}

// A key of the one-to-one tool column: 1 to 5 toggle the focus (and so the
// visibility) of the pen, eraser, emotion, picture and shape panels; the pen
// panel refreshes itself when it opens.
function toolColumnKey(keys, panels) {
    var index = Number(keys) - 1;
    if (isNaN(index) || index < 0 || index >= panels.length)
        return;
    var panel = panels[index];
    var opening = !panel.focus;
    for (var i = 0; i < panels.length; ++i)
        panels[i].focus = false;
    panel.focus = opening;
    if (opening && index === 0) {
        panel.setPenColor();
        panel.setPenWidth();
    }
}
