/*
 * Holds the browser side of the gallery as one string: markup, styles and a script. The script
 * lists the entries once, then lets the server drive it. A control posts JSON and showState paints
 * the state that comes back, so the title, checkbox, scale, picture size and status follow the
 * server's answer rather than the click. Pictures arrive separately: a frame event names a
 * version, showFrame loads that picture, and refreshState fetches the state that goes with it.
 */
#include "Corvane/gallery/GalleryPage.hpp"

namespace corvane::gallery {

// Clicks are sent in device points, not browser pixels: with a picture box 200 pixels wide and a
// device 400 points wide, a click 100 pixels in gives x = 200. The picture's style size is the
// device size in points, so a higher scale adds detail without enlarging it. A scale change posts
// the current width and height too, because the device route requires all three numbers. Keys of
// one character, Enter and Backspace are posted and kept from the browser; other keys, and
// characters typed with Ctrl or Meta, are left to it.
const std::string& galleryPageHTML() {
  // The raw literal ends only at its PAGE delimiter, so quotes and backslashes inside need no
  // escaping, and sequences such as \n reach the browser for JavaScript to read. Routes, event
  // name and JSON fields must match the server's. shownVersion starts at -1, which equals no
  // server version, and the version in the picture's address makes the browser load a new one.
  // Headings are added when the section changes from the previous entry; for "Login / Error" the
  // button text starts at 5 + 3 = 8, giving "Error".
  static const std::string page = R"PAGE(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Corvane gallery</title>
<style>
  body { margin: 0; font: 14px/1.4 "DejaVu Sans", sans-serif; color: #1c1c1e; background: #f2f2f7;
         display: flex; min-height: 100vh; }
  nav { width: 280px; padding: 16px; background: #fff; border-right: 1px solid #d1d1d6;
        overflow-y: auto; box-sizing: border-box; }
  nav h1 { font-size: 18px; margin: 0 0 12px; }
  nav h2 { font-size: 12px; text-transform: uppercase; color: #8e8e93; margin: 16px 0 4px; }
  nav button { display: block; width: 100%; text-align: left; border: 0; background: none;
               padding: 5px 8px; border-radius: 6px; font: inherit; cursor: pointer; }
  nav button:hover { background: #e5e5ea; }
  nav button[aria-current="true"] { background: #007aff; color: #fff; }
  main { flex: 1; padding: 16px 24px; }
  .controls { display: flex; flex-wrap: wrap; gap: 8px; align-items: center; margin-bottom: 12px; }
  .controls button, .controls select { font: inherit; padding: 4px 10px; }
  #screen { display: block; border: 1px solid #c7c7cc; background: #fff; cursor: pointer;
            outline: none; image-rendering: auto; }
  #screen:focus { box-shadow: 0 0 0 3px #007aff55; }
  .status { color: #3a3a3c; margin: 8px 0; }
  #log { font: 12px "DejaVu Sans Mono", monospace; white-space: pre-wrap; color: #3a3a3c;
         max-width: 700px; }
</style>
</head>
<body>
<nav>
  <h1>Corvane gallery</h1>
  <div id="entries"></div>
</nav>
<main>
  <div class="controls">
    <strong id="title"></strong>
    <button id="play" type="button">Play</button>
    <button id="pause" type="button">Pause</button>
    <button id="step" type="button">Step</button>
    <label><input id="rtl" type="checkbox"> Right to left</label>
    <select id="scale" aria-label="Scale">
      <option value="1">@1x</option><option value="2">@2x</option>
      <option value="3" selected>@3x</option>
    </select>
    <button id="rotate" type="button">Rotate</button>
  </div>
  <img id="screen" tabindex="0" alt="The shown entry, drawn by the host">
  <div class="status" id="status"></div>
  <div id="log"></div>
</main>
<script>
"use strict";
const screen = document.getElementById("screen");
let state = null;
let shownVersion = -1;

async function post(path, body) {
  const response = await fetch(path, {
    method: "POST", headers: {"Content-Type": "application/json"}, body: JSON.stringify(body)});
  const answer = await response.json();
  if (response.ok) showState(answer);
  else document.getElementById("status").textContent = "Error: " + answer.error;
  return answer;
}

function showState(next) {
  state = next;
  document.getElementById("title").textContent = state.entry;
  document.getElementById("rtl").checked = state.rightToLeft;
  document.getElementById("scale").value = String(state.device.scale);
  screen.style.width = state.device.width + "px";
  screen.style.height = state.device.height + "px";
  document.querySelectorAll("nav button").forEach(button =>
    button.setAttribute("aria-current", String(button.dataset.entry === state.entry)));
  const time = new Date(state.time * 1000).toISOString().substring(11, 23);
  document.getElementById("status").textContent =
    "clock " + time + (state.playing ? " (playing)" : " (paused)") + " \u00b7 picture " +
    state.version + (state.presented ? " \u00b7 presented: " + state.presented : "");
  document.getElementById("log").textContent =
    state.opened.map(url => "opened " + url).concat(state.log).join("\n");
}

function showFrame(version) {
  if (version === shownVersion) return;
  shownVersion = version;
  screen.src = "/api/frame.png?v=" + version;
  screen.dataset.version = String(version);
}

async function refreshState() {
  const response = await fetch("/api/state");
  if (response.ok) showState(await response.json());
}

async function listEntries() {
  const entries = await (await fetch("/api/entries")).json();
  const list = document.getElementById("entries");
  let section = null;
  for (const entry of entries) {
    if (entry.section !== section) {
      section = entry.section;
      const heading = document.createElement("h2");
      heading.textContent = section;
      list.appendChild(heading);
    }
    const button = document.createElement("button");
    button.type = "button";
    button.dataset.entry = entry.name;
    button.textContent = entry.name.startsWith(section + " / ")
      ? entry.name.substring(section.length + 3) : entry.name;
    button.addEventListener("click", () => post("/api/select", {entry: entry.name}));
    list.appendChild(button);
  }
}

screen.addEventListener("click", event => {
  if (!state) return;
  const box = screen.getBoundingClientRect();
  const x = (event.clientX - box.left) * state.device.width / box.width;
  const y = (event.clientY - box.top) * state.device.height / box.height;
  screen.focus();
  post("/api/tap", {x, y});
});
screen.addEventListener("keydown", event => {
  if (event.key === "Backspace") post("/api/keys", {key: "Backspace"});
  else if (event.key === "Enter") post("/api/keys", {text: "\n"});
  else if (event.key.length === 1 && !event.ctrlKey && !event.metaKey) post("/api/keys", {text: event.key});
  else return;
  event.preventDefault();
});
document.getElementById("play").addEventListener("click", () => post("/api/clock", {action: "play"}));
document.getElementById("pause").addEventListener("click", () => post("/api/clock", {action: "pause"}));
document.getElementById("step").addEventListener("click", () => post("/api/clock", {action: "step"}));
document.getElementById("rtl").addEventListener("change", event =>
  post("/api/direction", {rightToLeft: event.target.checked}));
document.getElementById("scale").addEventListener("change", event => post("/api/device", {
  width: state.device.width, height: state.device.height, scale: Number(event.target.value)}));
document.getElementById("rotate").addEventListener("click", () => post("/api/device", {rotate: true}));

const events = new EventSource("/api/events");
events.addEventListener("frame", event => {
  showFrame(JSON.parse(event.data).version);
  refreshState();
});

listEntries().then(refreshState);
</script>
</body>
</html>
)PAGE";
  // The string is built on the first call and lives until the program ends, so the returned
  // reference may be kept and later calls copy nothing.
  return page;
}

}  // namespace corvane::gallery
