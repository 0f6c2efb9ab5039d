// After Analyze: the result page's score and its link to the CPU's page, a
// second result posted, a search that finds the first, a comparison of the
// two, and the CSV of the search against its JSON. Screenshots of each page
// at 375 and 1440 px wide go to SHOT_DIR. Prints one JSON object.
//   node browse.js BASE_URL RESULT_ID POSTED_JSON CHROMIUM PROFILE_DIR SHOT_DIR
'use strict';
const fs = require('fs');
const puppeteer = require('puppeteer-core');

// RFC 4180: quoted values may hold commas, doubled quotes and line breaks.
function parseCsv(text) {
  const rows = [[]];
  let value = '';
  let quoted = false;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') { value += '"'; i++; }
      else if (c === '"') quoted = false;
      else value += c;
    } else if (c === '"') quoted = true;
    else if (c === ',') { rows[rows.length - 1].push(value); value = ''; }
    else if (c === '\r' && text[i + 1] === '\n') {
      rows[rows.length - 1].push(value); value = ''; rows.push([]); i++;
    } else value += c;
  }
  if (rows[rows.length - 1].length === 0) rows.pop();
  return rows;
}

async function main() {
  const [base, id, postedFile, chromium, profile, shots] = process.argv.slice(2);
  const posted = JSON.parse(fs.readFileSync(postedFile, 'utf8')).posted;
  fs.mkdirSync(shots, { recursive: true });
  const args = ['--headless', '--disable-gpu', '--disable-background-networking', '--no-first-run',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args,
    userDataDir: profile, timeout: 60000 });
  const out = {};
  try {
    const tab = await browser.newPage();
    // Whatever the pages' Content-Security-Policy blocks, the browser reports here.
    const blocked = [];
    tab.on('console', (m) => { if (/Content Security Policy/i.test(m.text())) blocked.push(m.text()); });
    // Each page at a phone's width and a desktop's. At 375 px: how wide the
    // page is (wider than the screen scrolls sideways), how wide each chart
    // is drawn, and how many of the charts the accessibility tree names.
    out.layout = {};
    const shoot = async (name) => {
      for (const width of [375, 1440]) {
        await tab.setViewport({ width, height: 900 });
        if (width === 375) {
          const page = await tab.evaluate(() => ({
            width: document.documentElement.scrollWidth,
            charts: [...document.querySelectorAll('svg.chart, svg.trend')]
              .map((s) => Math.round(s.getBoundingClientRect().width)),
          }));
          const tree = await tab.accessibility.snapshot({ interestingOnly: false });
          const images = [];
          const walk = (node) => {
            if (node.role === 'image' && node.name) images.push(node.name);
            (node.children || []).forEach(walk);
          };
          if (tree) walk(tree);
          out.layout[name] = { ...page, named: images.length };
        }
        await tab.screenshot({ path: `${shots}/${name}-${width}.png`, fullPage: true });
      }
    };
    const open = async (path) => {
      const response = await tab.goto(base + path.replace(/^\//, ''), { waitUntil: 'load' });
      return response.status();
    };

    out.resultStatus = await open(`/results/${id}`);
    // The page's own <style> applies (h1 in its colour) under the policy.
    out.styled = await tab.$eval('h1', (h) => getComputedStyle(h).color).catch(() => null);
    out.score = await tab.$eval('#score', (e) => e.textContent).catch(() => null);
    out.cpuLink = await tab.$eval('#same-cpu', (a) => a.getAttribute('href')).catch(() => null);
    out.cpuName = await tab.evaluate(() => {
      const row = [...document.querySelectorAll('table.facts tr')]
        .find((r) => r.querySelector('th').textContent === 'CPU');
      return row ? row.querySelector('td').textContent : null;
    });
    await shoot('result');
    const [cpuPage] = await Promise.all([tab.waitForNavigation(), tab.click('#same-cpu')]);
    out.cpuPageStatus = cpuPage.status();
    out.cpuPageName = await tab.$eval('h2 .name', (e) => e.textContent).catch(() => null);
    out.cpuPageCharts = await tab.$$eval('svg.chart', (s) => s.length);
    await shoot('cpu');

    // A second result: the same page again with another time stamp, which
    // the checksum does not cover.
    const body = posted.map((line) => {
      const [name, hex] = line.split('=');
      const bytes = name === 'timestamp' ? Buffer.from('second Go') : Buffer.from(hex, 'hex');
      return `${name}=${[...bytes].map((b) => '%' + b.toString(16).padStart(2, '0')).join('')}`;
    }).join('&');
    const second = await fetch(base + 'Offline.asp', { method: 'POST', body,
      headers: { 'Content-Type': 'application/x-www-form-urlencoded' } });
    const where = second.headers.get('content-location') || new URL(second.url).pathname;
    out.secondId = (where.match(/\/results\/(\d+)$/) || [])[1] || null;

    // The CPU name as the page shows it: "(n) NAME @ c MHz"; search by a part of it.
    const name = decodeURIComponent(out.cpuLink.replace(/^\/cpu\?name=/, ''));
    const part = name.slice(Math.floor(name.length / 3), Math.floor(name.length / 3) + 6).toUpperCase();
    out.searchPart = part;
    const query = `cpu=${encodeURIComponent(part)}&sort=score`;
    out.searchStatus = await open(`/search?${query}`);
    out.searchFinds = await tab.$$eval('table.list a', (as, id) =>
      as.some((a) => a.getAttribute('href') === `/results/${id}`), id);
    await shoot('search');

    // The CPU as the result page shows it, pasted whole into the search.
    await open(`/search?cpu=${encodeURIComponent(out.cpuName || '')}`);
    out.shownCpuFinds = await tab.$$eval('table.list a', (as, id) =>
      as.some((a) => a.getAttribute('href') === `/results/${id}`), id);

    out.compareStatus = await open(`/compare?ids=${id},${out.secondId}`);
    out.compareHeads = await tab.$$eval('table.compare tr:first-child th', (ths) =>
      ths.map((th) => th.textContent));
    out.compareMarks = await tab.$$eval('svg line.this', (l) => l.length);
    await shoot('compare');

    await open('/');
    out.frontLeaders = await tab.$$eval('table.leaders tr', (r) => r.length);
    await shoot('front');

    // The CSV of the search against its JSON: the same results, the same figures.
    const csv = parseCsv(await (await fetch(`${base}search.csv?${query}`)).text());
    const json = await (await fetch(`${base}api/search?${query}&limit=500`)).json();
    const head = csv[0];
    const problems = [];
    if (csv.length - 1 !== json.results.length) problems.push(`${csv.length - 1} CSV rows, ${json.results.length} in JSON`);
    json.results.forEach((r, i) => {
      const row = csv[i + 1] || [];
      if (Number(row[head.indexOf('id')]) !== r.id) problems.push(`row ${i}: id ${row[0]} vs ${r.id}`);
      if (row[head.indexOf('IDCPU')] !== r.facts.IDCPU) problems.push(`row ${i}: CPU name differs`);
      for (const [key, value] of Object.entries({ ...r.figures, score: r.score })) {
        const cell = row[head.indexOf(key)];
        const same = value === null ? cell === '' : Number(cell) === value;
        if (!same) problems.push(`row ${i}: ${key} ${cell} vs ${value}`);
      }
    });
    out.blocked = blocked;
    out.csvRows = csv.length - 1;
    out.csvProblems = problems;
  } finally {
    await browser.close();
  }
  process.stdout.write(JSON.stringify(out) + '\n');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
