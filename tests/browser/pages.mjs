// Real pages as a template's navi.htm: each page of the corpus is published
// by a scripted run, and headless Chromium reads the template's page and
// the rewritten one. The rewrite must keep what a reader sees: the title,
// the text of BODY with every table taken out and what text areas hold;
// and the summary table must be BODY's last element. Scripts are off, so
// that what is read is what the markup says.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { findChromium, launchChromium } from './chromium.mjs';

const [hostProgram, plugin, corpus] = process.argv.slice(2);

function pagesIn(folder) {
  return fs.readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(folder, entry.name);
    if (entry.isDirectory()) return pagesIn(full);
    return /\.html?$/i.test(entry.name) ? [full] : [];
  }).sort();
}

const siteUrl = 'https://www.example.org/summary-row';
const definition = `<?xml version="1.0" encoding="UTF-8"?><searchregist><name>Site</name>
  <cgiurl href="https://search.example.net/add" method="post"/><paramlist>
  <param name="url" value="u">URL</param></paramlist></searchregist>`;

// Publishes the page as navi.htm of a template; returns the template's
// page and the rewritten one.
function publish(work, index, page) {
  const template = path.join(work, `template-${index}`);
  const output = path.join(work, `output-${index}`);
  fs.mkdirSync(path.join(template, 'data'), { recursive: true });
  fs.copyFileSync(page, path.join(template, 'navi.htm'));
  fs.writeFileSync(path.join(template, 'data', 'site.xml'), definition);
  execFileSync(hostProgram, ['--plugin', plugin, '--template', template, '--output', output, '--url', siteUrl,
    '--codepage', 'UTF-8', '--registry', path.join(work, 'registry.sqlite3'), '--ui', 'script', '--open-with', ''],
  { input: 'click 1\n' });
  return [path.join(template, 'navi.htm'), path.join(output, 'navi.htm')];
}

// What a reader sees of the page open in the browser.
function seen() {
  const body = document.body;
  const last = body?.lastElementChild ?? null;
  const summary = last?.tagName === 'TABLE' ? last.innerText : null;
  for (const table of [...document.querySelectorAll('table')]) table.remove();
  return {
    title: document.title,
    text: body?.innerText ?? null,
    textAreas: [...document.querySelectorAll('textarea')].map((area) => area.value),
    summary,
  };
}

// Where two texts first differ, with a little of each around it.
function difference(expected, actual) {
  let at = 0;
  while (at < expected.length && expected[at] === actual[at]) at++;
  const around = (text) => JSON.stringify(text.slice(Math.max(0, at - 40), at + 40));
  return `at ${at}: template ${around(expected)}, rewritten ${around(actual)}`;
}

const executablePath = findChromium();
if (executablePath === null) {
  console.log('SKIPPED: no Chromium on this machine (scripts/install-deps.sh installs Debian\'s chromium)');
  process.exit(77);
}
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'searchreg-pages-'));
let browser;
try {
  browser = await launchChromium(executablePath, 'MAP * ~NOTFOUND');
  const context = await browser.newContext({ javaScriptEnabled: false, locale: 'en-US' });
  const tab = await context.newPage();
  tab.setDefaultTimeout(60000);
  const read = async (file) => {
    await tab.goto(`file://${file}`, { waitUntil: 'domcontentloaded' });
    return tab.evaluate(seen);
  };
  const failures = [];
  const pages = pagesIn(corpus);
  for (const [index, page] of pages.entries()) {
    const name = path.relative(corpus, page);
    try {
      const [templatePage, rewrittenPage] = publish(work, index, page);
      const template = await read(templatePage);
      const rewritten = await read(rewrittenPage);
      assert.equal(rewritten.title, template.title, `title ${difference(template.title, rewritten.title)}`);
      assert.equal(rewritten.text, template.text, `text ${difference(template.text ?? '', rewritten.text ?? '')}`);
      assert.deepEqual(rewritten.textAreas, template.textAreas, 'text areas');
      assert.ok(rewritten.summary?.includes(siteUrl), 'the summary table is not BODY\'s last element');
      console.log(`ok: ${name}`);
    } catch (error) {
      failures.push(name);
      console.log(`FAILED: ${name}: ${error.message.split('\n')[0]}`);
    }
  }
  console.log(`${pages.length - failures.length} passed, ${failures.length} failed`);
  if (pages.length === 0 || failures.length > 0) process.exitCode = 1;
} finally {
  await browser?.close();
  fs.rmSync(work, { recursive: true, force: true });
}
