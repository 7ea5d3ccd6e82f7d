.pragma library
// A millisecond count as "HH:MM:SS" (hours wrap at 60, as the players show them).

function twoDigits(value) {
    return value < 10 ? "0" + value : "" + value;
}

function text(milliseconds) {
    var s = Math.floor(Math.max(0, milliseconds) / 1000);
    return twoDigits(Math.floor(s / 3600) % 60) + ":" + twoDigits(Math.floor(s / 60) % 60) + ":" + twoDigits(s % 60);
}
