.pragma library
// Shared constants of the classroom's views: one font for every view and the
// combo-box style.

var font_family = "Microsoft YaHei";
var DEFAULT_FONT = "Microsoft YaHei";

var COMBOX_FONTSIZIE = 15;
var COMBOX_FAMILY = "Microsoft YaHei";
var COMBOX_BACK_COLOR = "#f1f1f1";
var COMBOX_BODER_COLOR = "#d3d8dc";
var COMBOX_FONT_COLOR = "black";
var COMBOX_FONT_HOVER = "#ff5000";
