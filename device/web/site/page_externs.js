// SPDX-License-Identifier: MIT
// The web page's side as the programs' scripts call it (page.js), for the closure compiler that
// minifies them: these names are kept. Each EM_JS of device/web calls one of them.
/** @externs */
var ballsimPage = {};
ballsimPage.open = function (width, height) {};
ballsimPage.show = function (rgba, top, rows, left, right) {};
ballsimPage.nextEvent = function (ms) {};
ballsimPage.nextAction = function () {};
ballsimPage.status = function (frame, paused, speed, zoom, muted, note) {};
ballsimPage.ended = function (status) {};
ballsimPage.save = function (bytes, ext) {};
ballsimPage.sessionBound = function (bytes) {};
ballsimPage.openedSize = function () {};
ballsimPage.table = function (t, bytes) {};
ballsimPage.saveData = function (session) {};
ballsimPage.opened = function () {};
ballsimPage.message = function (text) {};
ballsimPage.afterEnd = function () {};
ballsimPage.link = function (bytes, frame) {};
ballsimPage.openedLink = function () {};
ballsimPage.openedLinkBytes = function () {};
/**
 * The chart's properties are named here, so that the compiler keeps them.
 * @param {{width: number, height: number, zero: number, ticks: number}} chart
 */
ballsimPage.lab = function (lines, notes, titles, columns, chart) {};
ballsimPage.mark = function (x, y, r) {};
ballsimPage.labHidden = function () {};
ballsimPage.pointer = function (hidden) {};
ballsimPage.tone = function (hz, ms) {};
ballsimPage.arrows = function (items) {};
ballsimPage.arrowsHidden = function () {};
