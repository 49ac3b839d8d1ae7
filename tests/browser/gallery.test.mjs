// Drives a running gallery in the system's Chromium, headless, as a person would: the page lists
// the entries; clicking Write Review on the developer message opens the review page and dismisses
// the screen; stepping the clock moves the shimmer band; right to left mirrors the tab bar.
//
//   node gallery.test.mjs <address> [screenshot.png]
import {test, after, before} from "node:test";
import assert from "node:assert/strict";
import {execFileSync} from "node:child_process";
import {chromium} from "playwright-core";

const address = process.argv[2];
const screenshot = process.argv[3];
assert.ok(address, "usage: node gallery.test.mjs <address> [screenshot.png]");

function systemChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("which", [name], {encoding: "utf8"}).trim();
    } catch {
      // not on PATH under this name
    }
  }
  throw new Error("no chromium on PATH (set CHROMIUM to its path)");
}

let browser;
let page;

before(async () => {
  browser = await chromium.launch({
    executablePath: systemChromium(),
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync"],
  });
  page = await browser.newPage({viewport: {width: 1120, height: 1000}});
  await page.goto(address);
  await page.waitForSelector("nav button");
});

after(async () => {
  await browser?.close();
});

async function api(path) {
  return page.evaluate(async path => {
    const response = await fetch(path);
    return {status: response.status, body: await response.json()};
  }, path);
}

async function waitFor(what, check, timeout = 60000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error("timed out waiting for " + what);
    await page.waitForTimeout(100);
  }
}

// The picture's version once the page shows it; the page learns of new pictures through events.
async function shownVersion() {
  return page.evaluate(() => {
    const screen = document.getElementById("screen");
    return screen.complete && screen.naturalWidth > 0 ? Number(screen.dataset.version) : -1;
  });
}

async function waitForNewPicture(after) {
  return waitFor("a new picture", async () => {
    const version = await shownVersion();
    return version > after ? version : 0;
  });
}

async function select(name) {
  const before = await shownVersion();
  await page.click(`nav button[data-entry="${name}"]`);
  await waitFor(name, async () => (await api("/api/state")).body.entry === name);
  await waitForNewPicture(before);
}

// Keeps the shown picture's pixels in the page under `name` (they stay in the page: a picture is
// millions of values).
async function keepPixels(name) {
  await page.evaluate(name => {
    const screen = document.getElementById("screen");
    const canvas = document.createElement("canvas");
    canvas.width = screen.naturalWidth;
    canvas.height = screen.naturalHeight;
    const context = canvas.getContext("2d");
    context.drawImage(screen, 0, 0);
    window.keptPixels = window.keptPixels || {};
    window.keptPixels[name] = context.getImageData(0, 0, canvas.width, canvas.height).data;
  }, name);
}

// The share of pixels that differ between two kept pictures.
async function changedShare(first, second) {
  return page.evaluate(([first, second]) => {
    const a = window.keptPixels[first], b = window.keptPixels[second];
    if (a.length !== b.length) return 1;
    let changed = 0;
    for (let i = 0; i < a.length; i += 4)
      if (Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2]) > 12)
        ++changed;
    return changed / (a.length / 4);
  }, [first, second]);
}

test("the page lists every screen and control of the library", async () => {
  const names = await page.$$eval("nav button", buttons => buttons.map(b => b.dataset.entry));
  for (const expected of [
    "Developer message / No answer yet", "Developer message / Empty list",
    "Developer message / Five reviews", "Developer message / Many reviews, scrolled",
    "Icon picker / Alternate icons", "Controls / Switch", "Controls / Segmented control",
    "Controls / Menu button", "Controls / Inset label", "Controls / Label with spinner",
    "Controls / Placeholder text view", "Controls / Toast", "Controls / Countdown",
    "Containers / Tab bar", "Containers / Modal container", "Containers / Bottom banner",
    "Containers / Navigation controller", "Shimmer / Mask", "Shimmer / Overlay",
    "Shimmer / Background", "Shimmer / Shimmer button", "Pickers / Colour picker",
    "Pickers / Font picker"]) {
    assert.ok(names.includes(expected), "the page lists " + expected);
  }
});

test("clicking Write Review opens the review page and dismisses the screen", async () => {
  await select("Developer message / Five reviews");
  const pill = await waitFor("the Write Review button", async () => {
    const found = await api("/api/find?label=" + encodeURIComponent("Write Review"));
    return found.status === 200 ? found.body : null;
  });
  const state = (await api("/api/state")).body;
  assert.equal(state.presented, "Developer message");
  if (screenshot) await page.screenshot({path: screenshot});
  const box = await page.locator("#screen").boundingBox();
  await page.mouse.click(box.x + (pill.x + pill.width / 2) * box.width / state.device.width,
                         box.y + (pill.y + pill.height / 2) * box.height / state.device.height);
  const after = await waitFor("the review page", async () => {
    const now = (await api("/api/state")).body;
    return now.opened.some(url => url.endsWith("?action=write-review")) ? now : null;
  });
  assert.equal(after.presented, null, "the developer message is dismissed");
});

test("stepping the clock moves the shimmer band", async () => {
  await select("Shimmer / Overlay");
  await page.click("#pause");
  let version = await shownVersion();
  await keepPixels("before");
  for (let step = 0; step < 30; ++step) await page.click("#step");
  version = await waitForNewPicture(version);
  await keepPixels("later");
  const share = await changedShare("before", "later");
  // The band covers part of the picture, never all of it.
  assert.ok(share > 0.005 && share < 0.8, "the band moved (" + share + " of the pixels changed)");
});

test("right to left mirrors the tab bar", async () => {
  await select("Containers / Tab bar");
  const home = async () => (await api("/api/find?label=Home")).body;
  const leftToRight = await home();
  assert.ok(leftToRight.x < 130, "the first tab starts on the left");
  const before = await shownVersion();
  await page.check("#rtl");
  await waitForNewPicture(before);
  const rightToLeft = await home();
  assert.ok(rightToLeft.x >= 260, "the first tab moves to the right (x = " + rightToLeft.x + ")");
  await page.uncheck("#rtl");
});
