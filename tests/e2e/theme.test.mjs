// The theme in the whole page, in Debian's Chromium over the test build's
// loopback bridge (the real native commands): the face follows the
// system's colour scheme until a face is chosen, and the root is marked
// when the display's pixel ratio is fractional.
import { describe, it, before, after } from './limits.mjs';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openBridgedPage } from './bridged-page.mjs';

let opened;
let page;
let origin;
let work;

/** Loads the page afresh with `theme` stored under tessarel.theme and waits for its first document. */
async function startWith(theme) {
  await page.goto(`${origin}/blank`);
  await page.evaluate((t) => {
    localStorage.clear();
    if (t) localStorage.setItem('tessarel.theme', JSON.stringify(t));
  }, theme);
  await page.goto(`${origin}/`);
  await page.waitForSelector('.document:not([hidden]) .ProseMirror');
}

const shownFace = () => page.evaluate(() => document.body.dataset.theme);

/**
 * Switches the emulated colour scheme and answers the face shown once the
 * page has heard of it and two frames have passed (the theme applies on
 * the next frame after a change).
 */
async function systemTurns(scheme) {
  await page.evaluate(() => {
    window.__schemeChanged = new Promise((resolve) => matchMedia('(prefers-color-scheme: dark)').addEventListener('change', resolve, { once: true }));
  });
  await page.emulateMedia({ colorScheme: scheme });
  return page.evaluate(async () => {
    await window.__schemeChanged;
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    return document.body.dataset.theme;
  });
}

describe('the theme in the page', { timeout: 90000 }, () => {
  before(async () => {
    work = mkdtempSync(join(tmpdir(), 'tessarel-theme-'));
    mkdirSync(join(work, 'data'), { mode: 0o700 });
    process.env.XDG_DATA_HOME = join(work, 'data');
    opened = await openBridgedPage('theme-page', {
      timeout: 30000,
      route: (req, res, url) => {
        if (url.pathname !== '/blank') return false;
        res.writeHead(200, { 'content-type': 'text/html' }).end('<!doctype html><title>blank</title>');
        return true;
      },
    });
    ({ origin, page } = opened);
  });
  after(async () => {
    await opened?.close();
    if (work) rmSync(work, { recursive: true, force: true });
  });

  it('follows the system from light to dark without any action, and stops once a face is chosen', async () => {
    await page.emulateMedia({ colorScheme: 'light' });
    await startWith({ base: 'dark', light: {}, dark: {}, followSystem: true });
    // The stored face gives way to the system's at once.
    assert.equal(await shownFace(), 'light');

    assert.equal(await systemTurns('dark'), 'dark');
    const dark = await page.evaluate(() => ({
      accent: document.body.style.getPropertyValue('--accent'),
      stored: JSON.parse(localStorage.getItem('tessarel.theme')),
    }));
    // The dark face's own accent is lifted to its floor, so it is written.
    assert.match(dark.accent, /^#[0-9a-f]{6}$/);
    assert.deepEqual([dark.stored.base, dark.stored.followSystem], ['dark', true]);

    await page.evaluate(() => window.themeTest.setFace('dark'));
    assert.equal(await page.evaluate(() => window.themeTest.currentTheme().followSystem), false);
    assert.equal(await systemTurns('light'), 'dark');
    assert.equal(await systemTurns('dark'), 'dark');
    assert.equal(await systemTurns('light'), 'dark');
  });

  it('marks the root at a device scale factor of 1.25, and not at 2', async () => {
    const cdp = await page.context().newCDPSession(page);
    const scale = (deviceScaleFactor, width = 1200) =>
      cdp.send('Emulation.setDeviceMetricsOverride', { width, height: 800, deviceScaleFactor, mobile: false });
    const marked = () => page.evaluate(() => [window.devicePixelRatio, document.documentElement.hasAttribute('data-fractional-dpr')]);
    try {
      await scale(1.25);
      await startWith(null);
      assert.deepEqual(await marked(), [1.25, true]);
      // A change of scale while the page runs is seen at the next resize
      // (the emulated scale tells no media query of its change).
      await scale(2, 1100);
      await page.waitForFunction(() => !document.documentElement.hasAttribute('data-fractional-dpr'));
      await startWith(null);
      assert.deepEqual(await marked(), [2, false]);
      await scale(1.5, 1000);
      await page.waitForFunction(() => document.documentElement.hasAttribute('data-fractional-dpr'));
    } finally {
      await cdp.send('Emulation.clearDeviceMetricsOverride').catch(() => {});
      await cdp.detach().catch(() => {});
    }
  });
});
