// Opens a results page in headless Chromium, reads its form, presses
// Analyze, reports where the browser landed and what a reload of that page
// answers, as one JSON object on standard output.
//   node analyze.js PAGE_FILE CHROMIUM PROFILE_DIR
'use strict';
const puppeteer = require('puppeteer-core');

// Windows-1252 bytes of the characters 0x80 .. 0x9F stand for.
const kHigh = [0x20ac, 0x81, 0x201a, 0x192, 0x201e, 0x2026, 0x2020, 0x2021, 0x2c6, 0x2030, 0x160,
  0x2039, 0x152, 0x8d, 0x17d, 0x8f, 0x90, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
  0x2dc, 0x2122, 0x161, 0x203a, 0x153, 0x9d, 0x17e, 0x178];

// The bytes a browser posts for a text of a page in Windows-1252, as hex.
function cp1252Hex(text) {
  let hex = '';
  for (const ch of text) {
    const cp = ch.codePointAt(0);
    let byte = cp;
    const special = kHigh.indexOf(cp);
    if (special >= 0) byte = 0x80 + special;
    else if (cp > 0xff) throw new Error(`no Windows-1252 byte for U+${cp.toString(16)}`);
    hex += byte.toString(16).toUpperCase().padStart(2, '0');
  }
  return hex;
}

async function main() {
  const [page, chromium, profile] = process.argv.slice(2);
  const args = ['--headless', '--disable-gpu', '--disable-background-networking', '--no-first-run',
    `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args,
    userDataDir: profile, timeout: 60000 });
  try {
    const tab = await browser.newPage();
    await tab.goto('file://' + page);
    const form = await tab.$eval('form', (f) => ({
      action: f.action,
      method: f.method,
      charset: document.characterSet,
      hidden: [...f.querySelectorAll('input[type=hidden]')].map((i) => [i.name, i.value]),
    }));
    // What the browser will post: the pressed button, then the hidden fields in page order.
    const posted = [['Action', 'Analyze'], ...form.hidden].map(([n, v]) => `${n}=${cp1252Hex(v)}`);
    const [response] = await Promise.all([
      tab.waitForNavigation({ timeout: 60000 }),
      tab.click('input[type=submit]'),
    ]);
    const landed = await tab.evaluate(() => {
      const facts = {};
      for (const row of document.querySelectorAll('table.facts tr')) {
        facts[row.querySelector('th').textContent] = row.querySelector('td').textContent;
      }
      const link = document.getElementById('permalink');
      return {
        heading: (document.querySelector('h2') || {}).textContent,
        facts,
        permalink: link ? link.getAttribute('href') : null,
        injected: document.getElementById('injected') !== null,
        charts: document.querySelectorAll('svg line.this').length,
      };
    });
    const url = tab.url();
    const status = response ? response.status() : null;
    const reloaded = await tab.reload({ timeout: 60000 });
    process.stdout.write(JSON.stringify({
      form: { action: form.action, method: form.method, charset: form.charset },
      hidden: form.hidden,
      posted,
      url,
      status,
      ...landed,
      reload: { url: tab.url(), status: reloaded ? reloaded.status() : null,
        method: reloaded ? reloaded.request().method() : null },
    }) + '\n');
  } finally {
    await browser.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
