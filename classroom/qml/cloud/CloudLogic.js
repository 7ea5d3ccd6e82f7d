.pragma library
// Answer formats and record handling shared by the cloud-class views. Records
// come from the platform: any field may be missing, null or of another kind.

var TextPage = 0;
var SingleChoice = 1;
var MultipleChoice = 2;
var Judgment = 3;
var FillBlank = 4;
var ShortAnswer = 5;
var Composite = 6;

var answerCutAbove = 500;
var answerKeptLength = 499;
var blankSeparator = "|*|";
var emptyBlank = "gapBlank";
var fromComposite = "fromClodCompositView";

function isObject(value) {
    return value !== null && value !== undefined && typeof value === "object" && !Array.isArray(value);
}

function obj(value) {
    return isObject(value) ? value : ({});
}

// JSON arrays arrive as JS arrays; list-like values from C++ may not be.
function arr(value) {
    if (Array.isArray(value))
        return value;
    if (value !== null && value !== undefined && typeof value === "object" && typeof value.length === "number") {
        var copy = [];
        for (var i = 0; i < value.length; ++i)
            copy.push(value[i]);
        return copy;
    }
    return [];
}

function text(value) {
    if (value === null || value === undefined)
        return "";
    return String(value);
}

function toInt(value, fallback) {
    var n = parseInt(value, 10);
    return isNaN(n) ? (fallback === undefined ? 0 : fallback) : n;
}

function num(value) {
    var n = Number(value);
    return isNaN(n) ? 0 : n;
}

function questionType(record) {
    var r = obj(record);
    return toInt(r.questionType, -1);
}

function cutAnswer(value) {
    var t = text(value);
    return t.length > answerCutAbove ? t.substring(0, answerKeptLength) : t;
}

function joinBlanks(blanks) {
    var parts = [];
    var list = arr(blanks);
    for (var i = 0; i < list.length; ++i) {
        var t = text(list[i]);
        parts.push(t === "" ? emptyBlank : t);
    }
    return parts.join(blankSeparator);
}

// A child shown by the composite view carries the number of its answers in
// `answer`; otherwise `answer` is the list of correct answers.
function blankCount(record) {
    var r = obj(record);
    var n = text(r.tempRemaker) !== "" ? toInt(r.answer, 0) : arr(r.answer).length;
    return Math.max(1, n);
}

function bufferIndex(list, questionId) {
    var l = arr(list);
    for (var i = 0; i < l.length; ++i) {
        if (isObject(l[i]) && text(l[i].questionId) === text(questionId))
            return i;
    }
    return -1;
}

// The buffer entry of a question, made with `empty` when it is seen first.
function bufferEntry(list, questionId, empty) {
    var i = bufferIndex(list, questionId);
    if (i >= 0)
        return list[i];
    var entry = { "questionId": text(questionId), "questionData": empty };
    list.push(entry);
    return entry;
}

function falseFlags(count) {
    var flags = [];
    for (var i = 0; i < count; ++i)
        flags.push(false);
    return flags;
}

function emptyTexts(count) {
    var texts = [];
    for (var i = 0; i < count; ++i)
        texts.push("");
    return texts;
}

// Chosen options' numbers in option order, and whether exactly the right
// options were chosen.
function multipleChoiceResult(items, flags) {
    var list = arr(items);
    var chosen = arr(flags);
    var numbers = [];
    var right = true;
    for (var i = 0; i < list.length; ++i) {
        var item = obj(list[i]);
        var picked = chosen[i] === true;
        if (picked)
            numbers.push(text(item.orderno));
        if (picked !== (item.isright === true))
            right = false;
    }
    return { "text": numbers.join(","), "right": right };
}

function knowledgeNames(knowledges, suffix) {
    var list = arr(knowledges);
    var out = "";
    for (var i = 0; i < list.length; ++i)
        out += text(obj(list[i]).konwledgeName) + (suffix || "");
    return out;
}

function replyAndAnalyse(record) {
    var r = obj(record);
    return text(r.reply) + text(r.analyse);
}

function answerShown(value) {
    var t = text(value);
    if (t === "T")
        return "对";
    if (t === "F")
        return "错";
    return t;
}

// Local paths become file URLs the upload can turn back into the path.
function fileUrl(path) {
    var p = text(path);
    if (p.indexOf("file:") === 0)
        return p;
    return p.charAt(0) === "/" ? "file://" + p : "file:///" + p;
}

// Replace the element whose key matches, else append.
function replaceOrAppend(list, element, keyOf) {
    var key = keyOf(element);
    for (var i = 0; i < list.length; ++i) {
        if (keyOf(list[i]) === key) {
            list[i] = element;
            return i;
        }
    }
    list.push(element);
    return list.length - 1;
}

function copy(record) {
    var r = obj(record);
    var out = {};
    for (var key in r)
        out[key] = r[key];
    return out;
}

// The fields a view keeps of the question it shows.
var questionFields = ["id", "content", "questionType", "orderNumber", "answer", "analyse", "errorType", "score",
                      "knowledges", "questionItems", "childQuestionInfo", "difficulty", "errorName", "haschild",
                      "isRight", "lastUpdatedDate", "photos", "qtype", "remarkTime", "remarkUrl", "reply", "status",
                      "studentAnswer", "studentScore", "teacherImages", "useTime", "writeImages"];

function questionRow(record) {
    var r = obj(record);
    var row = {};
    for (var i = 0; i < questionFields.length; ++i) {
        var key = questionFields[i];
        row[key] = r[key] === undefined ? null : r[key];
    }
    return row;
}
