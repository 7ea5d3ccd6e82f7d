import QtQuick 2.5
import QtTest 1.1

TestCase {
    id: testCase
    name: "CoursewareUrl"

    // The production script, reached through the folder the test main names.
    property var urls: Qt.createQmlObject("import QtQuick 2.5; import \"" + coursewareDir
                                                   + "CoursewareUrl.js\" as Lib; QtObject { property var lib: Lib }",
                                                   testCase).lib

    function test_withToken_data() {
        return [
            { tag: "address with a query", url: "http://h/c?lesson=1", token: "t1", expected: "http://h/c?lesson=1&token=t1" },
            { tag: "address without a query", url: "http://h/c.html", token: "t1", expected: "http://h/c.html?token=t1" },
            { tag: "fragment stays last", url: "http://h/c?a=1#p2", token: "t1", expected: "http://h/c?a=1&token=t1#p2" },
            { tag: "token that would add a parameter", url: "http://h/c?a=1", token: "x&admin=1", expected: "http://h/c?a=1&token=x%26admin%3D1" }
        ];
    }

    function test_withToken(data) {
        compare(urls.withToken(data.url, data.token), data.expected);
    }

    function test_withoutToken_data() {
        return [
            { tag: "last parameter", text: "http://h/c?a=1&token=abc", expected: "http://h/c?a=1" },
            { tag: "first parameter", text: "http://h/c?token=abc&a=1", expected: "http://h/c?a=1" },
            { tag: "middle parameter", text: "http://h/c?a=1&token=abc&b=2", expected: "http://h/c?a=1&b=2" },
            { tag: "only parameter", text: "http://h/c?token=abc", expected: "http://h/c" },
            { tag: "inside a script", text: "location.href='http://h/c?token=abc'", expected: "location.href='http://h/c'" },
            { tag: "a look-alike name stays", text: "http://h/c?mytoken=1", expected: "http://h/c?mytoken=1" }
        ];
    }

    function test_withoutToken(data) {
        compare(urls.withoutToken(data.text), data.expected);
    }

    function test_sameOrigin_data() {
        return [
            { tag: "same host and port", a: "http://127.0.0.1:8001/", b: "http://127.0.0.1:8001/c/i.html?x=1", same: true },
            { tag: "other port", a: "http://127.0.0.1:8002/", b: "http://127.0.0.1:8001/c/i.html", same: false },
            { tag: "other scheme", a: "https://h.example/", b: "http://h.example/c", same: false },
            { tag: "default port written out", a: "https://h.example/", b: "https://H.example:443/c", same: true },
            { tag: "host as user name", a: "http://evil.example/", b: "http://h.example@evil.example/c", same: true },
            { tag: "look-alike host", a: "http://h.example.evil.example/", b: "http://h.example/c", same: false },
            { tag: "no courseware yet", a: "http://h.example/", b: "", same: false },
            { tag: "no host", a: "file:///tmp/x.html", b: "file:///tmp/y.html", same: false }
        ];
    }

    function test_sameOrigin(data) {
        compare(urls.sameOrigin(data.a, data.b), data.same);
    }

    function test_wholeNumber_data() {
        return [
            { tag: "number", value: 3, expected: 3 },
            { tag: "number text", value: "4", expected: 4 },
            { tag: "script text", value: "1);alert(1", expected: null },
            { tag: "fraction", value: 1.5, expected: null },
            { tag: "undefined", value: undefined, expected: null },
            { tag: "empty", value: "", expected: null }
        ];
    }

    function test_wholeNumber(data) {
        compare(urls.wholeNumber(data.value), data.expected);
    }
}
