.pragma library

// Address handling of the H5 courseware: the token goes only into the page's
// address and never into a log line; page rights follow the page's origin.

// The courseware address with the user's token as its last parameter.
function withToken(url, token) {
    var text = String(url);
    var hash = text.indexOf("#");
    var fragment = hash < 0 ? "" : text.substring(hash);
    var base = hash < 0 ? text : text.substring(0, hash);
    var glue = base.indexOf("?") < 0 ? "?" : "&";
    return base + glue + "token=" + encodeURIComponent(token === undefined || token === null ? "" : token) + fragment;
}

// The text with every token parameter left out, for log lines.
function withoutToken(text) {
    return String(text).replace(/([?&])token=[^&#"'\s]*(&?)/g, function (match, separator, next) {
        return next ? separator : "";
    });
}

// "scheme://host[:port]" in lower case, the default port left out; empty
// when the address has no host.
function originOf(url) {
    var m = /^([a-z][a-z0-9+.\-]*):\/\/(?:[^\/?#@]*@)?([^\/?#]*)/i.exec(String(url));
    if (!m || m[2] === "")
        return "";
    var scheme = m[1].toLowerCase();
    var host = m[2].toLowerCase();
    if ((scheme === "http" && /:80$/.test(host)) || (scheme === "https" && /:443$/.test(host)))
        host = host.replace(/:\d+$/, "");
    return scheme + "://" + host;
}

function sameOrigin(a, b) {
    var origin = originOf(a);
    return origin !== "" && origin === originOf(b);
}

// A whole page or step number for the page script, or null: the number is
// written into script text, so nothing else may pass.
function wholeNumber(value) {
    if (value === undefined || value === null || value === "")
        return null;
    var n = Number(value);
    if (!isFinite(n) || Math.floor(n) !== n)
        return null;
    return n;
}
