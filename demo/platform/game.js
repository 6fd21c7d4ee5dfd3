/*
 * Rune Keeper: the small canvas game behind every demo play-game page.
 *
 * Collect the glowing runes, keep away from the shades.  Arrow keys or WASD
 * move the keeper; holding the mouse button (or a tap) makes it walk to the
 * pointer.  Space or Esc pauses, Enter or R restarts after a defeat.
 * F5 and F9 belong to the launcher and are left alone.
 *
 * A page configures the game by setting window.QUORVEL_GAME before this
 * script runs (or before the "start" call when loaded late):
 *   { name: "晨曦之城 S1", theme: { ... colours ... } }
 * The server number comes from the page's own "server" query parameter.
 */
(function () {
  "use strict";

  var THEMES = {
    dawn:   { sky: "#1a0f06", ground: "#2a1809", glow: "rgba(240,170,70,0.22)", rune: "#ffd27a", accent: "#f3d9a0" },
    dragon: { sky: "#1a0706", ground: "#2c0d08", glow: "rgba(230,80,50,0.22)",  rune: "#ff9a6a", accent: "#ffc2a0" },
    frost:  { sky: "#060c16", ground: "#0c1a2a", glow: "rgba(110,170,240,0.22)", rune: "#a8dcff", accent: "#d6ecff" },
    relic:  { sky: "#0f0a12", ground: "#1c1220", glow: "rgba(200,150,240,0.2)",  rune: "#e6c27a", accent: "#f0dcb0" },
    trial:  { sky: "#07110a", ground: "#0d1f12", glow: "rgba(110,220,130,0.2)",  rune: "#a6f0a0", accent: "#d0f5c8" },
    star:   { sky: "#0c0614", ground: "#1a0d26", glow: "rgba(250,200,90,0.24)",  rune: "#ffe08a", accent: "#fff0c0" }
  };

  var config = window.QUORVEL_GAME || {};
  var theme = THEMES[config.theme] || THEMES.dawn;

  function query(name) {
    var parts = location.search.replace(/^\?/, "").split("&");
    for (var i = 0; i < parts.length; i++) {
      var eq = parts[i].indexOf("=");
      if (eq > 0 && parts[i].slice(0, eq) === name) {
        try { return decodeURIComponent(parts[i].slice(eq + 1).replace(/\+/g, " ")); }
        catch (e) { return parts[i].slice(eq + 1); }
      }
    }
    return null;
  }

  function hyp(x, y) { return Math.sqrt(x * x + y * y); }

  var raf = window.requestAnimationFrame || function (f) { return setTimeout(function () { f(Date.now()); }, 16); };

  function start() {
    var canvas = document.getElementById("stage");
    if (!canvas || canvas.getAttribute("data-running")) return;
    canvas.setAttribute("data-running", "1");
    var ctx = canvas.getContext("2d");
    var server = query("server");
    var name = config.name || "Quorvel";

    var hud = {
      server: document.getElementById("hud-server"),
      score: document.getElementById("hud-score"),
      best: document.getElementById("hud-best"),
      lives: document.getElementById("hud-lives"),
      overlay: document.getElementById("overlay"),
      title: document.getElementById("overlay-title"),
      text: document.getElementById("overlay-text")
    };
    if (hud.server) hud.server.textContent = name + (server !== null ? " · 服务器 " + server : "");

    var bestKey = "quorvel.best." + (server || name);
    var best = 0;
    try { best = parseInt(window.localStorage.getItem(bestKey), 10) || 0; } catch (e) { best = 0; }

    var W = 0, H = 0, dpr = 1;
    var keys = {};
    var pointer = { down: false, x: 0, y: 0 };
    var player, runes, shades, sparks, score, lives, level, state, invuln, spawnClock, t0;

    function resize() {
      var oldW = W, oldH = H;
      dpr = window.devicePixelRatio || 1;
      W = Math.max(window.innerWidth, 320);
      H = Math.max(window.innerHeight, 240);
      canvas.width = Math.round(W * dpr);
      canvas.height = Math.round(H * dpr);
      canvas.style.width = W + "px";
      canvas.style.height = H + "px";
      ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
      if (player && oldW && oldH) {
        // keep everything at the same place relative to the arena
        var sx = W / oldW, sy = H / oldH;
        var all = [player].concat(runes, shades, sparks);
        for (var i = 0; i < all.length; i++) { all[i].x *= sx; all[i].y *= sy; }
      }
      if (state !== "playing") draw(0);
    }

    function rand(a, b) { return a + Math.random() * (b - a); }

    function placeAwayFromPlayer(min) {
      for (var tries = 0; tries < 40; tries++) {
        var x = rand(40, W - 40), y = rand(90, H - 40);
        if (hyp(x - player.x, y - player.y) > min) return { x: x, y: y };
      }
      return { x: rand(40, W - 40), y: rand(90, H - 40) };
    }

    function addRune() {
      var p = placeAwayFromPlayer(120);
      runes.push({ x: p.x, y: p.y, r: 11, phase: rand(0, 6.28), glyph: Math.floor(rand(0, 4)) });
    }

    function addShade() {
      var p = placeAwayFromPlayer(Math.min(W, H) * 0.4);
      shades.push({ x: p.x, y: p.y, r: 15, vx: 0, vy: 0, speed: rand(55, 80) + level * 8, wobble: rand(0, 6.28) });
    }

    function reset() {
      player = { x: W / 2, y: H / 2 + 20, r: 13, speed: 240 };
      runes = []; shades = []; sparks = [];
      score = 0; lives = 3; level = 1; invuln = 1.5; spawnClock = 0;
      for (var i = 0; i < 5; i++) addRune();
      addShade(); addShade();
      updateHud();
    }

    function updateHud() {
      if (hud.score) hud.score.textContent = score;
      if (hud.best) hud.best.textContent = best;
      if (hud.lives) {
        var s = "";
        for (var i = 0; i < 3; i++) s += i < lives ? "♥" : "♡";
        hud.lives.textContent = s;
      }
    }

    function showOverlay(title, text) {
      if (!hud.overlay) return;
      hud.title.textContent = title;
      hud.text.textContent = text;
      hud.overlay.className = "overlay shown";
    }

    function hideOverlay() {
      if (hud.overlay) hud.overlay.className = "overlay";
    }

    function play() {
      if (state === "over" || state === "ready") reset();
      state = "playing";
      hideOverlay();
      t0 = 0;
    }

    function pause() {
      if (state !== "playing") return;
      state = "paused";
      showOverlay("暂停", "按空格、Esc 或点击继续");
    }

    function gameOver() {
      state = "over";
      if (score > best) {
        best = score;
        try { window.localStorage.setItem(bestKey, String(best)); } catch (e) { /* storage may be off */ }
      }
      updateHud();
      showOverlay("守护者倒下了", "本局得分 " + score + " · 最高 " + best + " —— 按 Enter、R 或点击重新开始");
    }

    function burst(x, y, colour, n) {
      for (var i = 0; i < n; i++) {
        var a = rand(0, 6.28), v = rand(40, 160);
        sparks.push({ x: x, y: y, vx: Math.cos(a) * v, vy: Math.sin(a) * v, life: rand(0.4, 0.9), colour: colour });
      }
    }

    function step(dt) {
      // movement: keys first, pointer when held
      var dx = 0, dy = 0;
      if (keys.ArrowLeft || keys.KeyA) dx -= 1;
      if (keys.ArrowRight || keys.KeyD) dx += 1;
      if (keys.ArrowUp || keys.KeyW) dy -= 1;
      if (keys.ArrowDown || keys.KeyS) dy += 1;
      if (!dx && !dy && pointer.down) {
        var px = pointer.x - player.x, py = pointer.y - player.y, d = hyp(px, py);
        if (d > 4) { dx = px / d; dy = py / d; }
      }
      var len = hyp(dx, dy);
      if (len) {
        player.x += dx / len * player.speed * dt;
        player.y += dy / len * player.speed * dt;
      }
      player.x = Math.max(player.r, Math.min(W - player.r, player.x));
      player.y = Math.max(player.r + 60, Math.min(H - player.r, player.y));

      for (var i = runes.length - 1; i >= 0; i--) {
        var r = runes[i];
        r.phase += dt * 3;
        if (hyp(r.x - player.x, r.y - player.y) < r.r + player.r) {
          runes.splice(i, 1);
          score += 10 * level;
          burst(r.x, r.y, theme.rune, 14);
          addRune();
          if (score >= level * level * 60) { level++; addShade(); }
          updateHud();
        }
      }

      if (invuln > 0) invuln -= dt;
      for (var j = 0; j < shades.length; j++) {
        var s = shades[j];
        s.wobble += dt * 2;
        var sx = player.x - s.x, sy = player.y - s.y, sd = hyp(sx, sy) || 1;
        var ax = sx / sd + Math.cos(s.wobble) * 0.6, ay = sy / sd + Math.sin(s.wobble * 1.3) * 0.6;
        s.vx += (ax * s.speed - s.vx) * Math.min(1, dt * 1.5);
        s.vy += (ay * s.speed - s.vy) * Math.min(1, dt * 1.5);
        s.x += s.vx * dt; s.y += s.vy * dt;
        if (invuln <= 0 && sd < s.r + player.r - 3) {
          lives--;
          invuln = 1.6;
          burst(player.x, player.y, "#b070ff", 24);
          var p = placeAwayFromPlayer(Math.min(W, H) * 0.45);
          s.x = p.x; s.y = p.y; s.vx = s.vy = 0;
          updateHud();
          if (lives <= 0) { gameOver(); return; }
        }
      }

      for (var k = sparks.length - 1; k >= 0; k--) {
        var sp = sparks[k];
        sp.life -= dt;
        if (sp.life <= 0) { sparks.splice(k, 1); continue; }
        sp.x += sp.vx * dt; sp.y += sp.vy * dt;
        sp.vx *= 0.96; sp.vy *= 0.96;
      }
    }

    function drawBackground(time) {
      var g = ctx.createRadialGradient(W / 2, H * 0.45, 10, W / 2, H * 0.45, Math.max(W, H) * 0.75);
      g.addColorStop(0, theme.ground);
      g.addColorStop(1, theme.sky);
      ctx.fillStyle = g;
      ctx.fillRect(0, 0, W, H);
      // flagstones
      ctx.strokeStyle = "rgba(255,255,255,0.035)";
      ctx.lineWidth = 1;
      var size = 64;
      for (var y = 0; y < H + size; y += size) {
        var off = (y / size) % 2 ? size / 2 : 0;
        ctx.beginPath(); ctx.moveTo(0, y); ctx.lineTo(W, y); ctx.stroke();
        for (var x = -off; x < W; x += size) {
          ctx.beginPath(); ctx.moveTo(x, y); ctx.lineTo(x, y + size); ctx.stroke();
        }
      }
      // drifting motes
      ctx.fillStyle = theme.glow;
      for (var i = 0; i < 24; i++) {
        var mx = (i * 137.5 + time * 0.008 * (i % 3 + 1)) % W;
        var my = (i * 89.3 + Math.sin(time * 0.0005 + i) * 30 + H) % H;
        ctx.beginPath(); ctx.arc(mx, my, 2 + (i % 3), 0, 6.2832); ctx.fill();
      }
      var v = ctx.createRadialGradient(W / 2, H / 2, Math.min(W, H) * 0.35, W / 2, H / 2, Math.max(W, H) * 0.7);
      v.addColorStop(0, "rgba(0,0,0,0)");
      v.addColorStop(1, "rgba(0,0,0,0.65)");
      ctx.fillStyle = v;
      ctx.fillRect(0, 0, W, H);
    }

    function drawRune(r) {
      var pulse = 1 + Math.sin(r.phase) * 0.12;
      ctx.save();
      ctx.translate(r.x, r.y);
      var g = ctx.createRadialGradient(0, 0, 2, 0, 0, r.r * 2.6);
      g.addColorStop(0, theme.glow.replace(/[\d.]+\)$/, "0.7)"));
      g.addColorStop(1, "rgba(0,0,0,0)");
      ctx.fillStyle = g;
      ctx.beginPath(); ctx.arc(0, 0, r.r * 2.6, 0, 6.2832); ctx.fill();
      ctx.rotate(r.phase * 0.2);
      ctx.scale(pulse, pulse);
      ctx.strokeStyle = theme.rune;
      ctx.lineWidth = 2;
      ctx.shadowColor = theme.rune;
      ctx.shadowBlur = 10;
      ctx.beginPath();
      ctx.moveTo(0, -r.r); ctx.lineTo(r.r * 0.8, 0); ctx.lineTo(0, r.r); ctx.lineTo(-r.r * 0.8, 0); ctx.closePath();
      ctx.stroke();
      ctx.beginPath();
      if (r.glyph === 0) { ctx.moveTo(0, -r.r * 0.6); ctx.lineTo(0, r.r * 0.6); }
      else if (r.glyph === 1) { ctx.moveTo(-r.r * 0.4, -r.r * 0.3); ctx.lineTo(r.r * 0.4, r.r * 0.3); ctx.moveTo(r.r * 0.4, -r.r * 0.3); ctx.lineTo(-r.r * 0.4, r.r * 0.3); }
      else if (r.glyph === 2) { ctx.arc(0, 0, r.r * 0.3, 0, 6.2832); }
      else { ctx.moveTo(-r.r * 0.4, 0); ctx.lineTo(r.r * 0.4, 0); ctx.moveTo(0, -r.r * 0.5); ctx.lineTo(0, 0); }
      ctx.stroke();
      ctx.restore();
    }

    function drawShade(s, time) {
      ctx.save();
      ctx.translate(s.x, s.y);
      var g = ctx.createRadialGradient(0, 0, 2, 0, 0, s.r * 2.2);
      g.addColorStop(0, "rgba(90,40,140,0.55)");
      g.addColorStop(1, "rgba(20,0,40,0)");
      ctx.fillStyle = g;
      ctx.beginPath(); ctx.arc(0, 0, s.r * 2.2, 0, 6.2832); ctx.fill();
      ctx.fillStyle = "#120818";
      ctx.beginPath();
      ctx.arc(0, -2, s.r, Math.PI, 0);
      var waves = 4, w = (s.r * 2) / waves;
      ctx.lineTo(s.r, s.r);
      for (var i = 0; i < waves; i++) {
        var x = s.r - w * (i + 0.5);
        ctx.quadraticCurveTo(x, s.r - 6 + Math.sin(time * 0.01 + i) * 3, s.r - w * (i + 1), s.r);
      }
      ctx.closePath();
      ctx.fill();
      ctx.fillStyle = "#ff5a4a";
      ctx.shadowColor = "#ff3020";
      ctx.shadowBlur = 8;
      ctx.beginPath(); ctx.arc(-5, -3, 2.4, 0, 6.2832); ctx.arc(5, -3, 2.4, 0, 6.2832); ctx.fill();
      ctx.restore();
    }

    function drawPlayer(time) {
      if (invuln > 0 && state === "playing" && Math.floor(time / 90) % 2) return;
      ctx.save();
      ctx.translate(player.x, player.y);
      var g = ctx.createRadialGradient(0, 0, 2, 0, 0, player.r * 3);
      g.addColorStop(0, "rgba(255,230,160,0.55)");
      g.addColorStop(1, "rgba(255,200,100,0)");
      ctx.fillStyle = g;
      ctx.beginPath(); ctx.arc(0, 0, player.r * 3, 0, 6.2832); ctx.fill();
      ctx.fillStyle = theme.accent;
      ctx.strokeStyle = "#7a4e1a";
      ctx.lineWidth = 2;
      ctx.beginPath(); ctx.arc(0, 0, player.r, 0, 6.2832); ctx.fill(); ctx.stroke();
      ctx.fillStyle = "#7a4e1a";
      ctx.beginPath();
      ctx.moveTo(0, -player.r * 0.6); ctx.lineTo(player.r * 0.45, 0); ctx.lineTo(0, player.r * 0.6); ctx.lineTo(-player.r * 0.45, 0);
      ctx.closePath(); ctx.fill();
      ctx.restore();
    }

    function draw(time) {
      drawBackground(time);
      if (!player) return;
      for (var i = 0; i < runes.length; i++) drawRune(runes[i]);
      for (var k = 0; k < sparks.length; k++) {
        var sp = sparks[k];
        ctx.globalAlpha = Math.max(0, Math.min(1, sp.life * 1.5));
        ctx.fillStyle = sp.colour;
        ctx.fillRect(sp.x - 1.5, sp.y - 1.5, 3, 3);
      }
      ctx.globalAlpha = 1;
      for (var j = 0; j < shades.length; j++) drawShade(shades[j], time);
      drawPlayer(time);
      if (pointer.down && state === "playing") {
        ctx.strokeStyle = "rgba(255,220,150,0.35)";
        ctx.beginPath(); ctx.arc(pointer.x, pointer.y, 10, 0, 6.2832); ctx.stroke();
      }
    }

    function frame(time) {
      if (state === "playing") {
        var dt = t0 ? Math.min(0.05, (time - t0) / 1000) : 0;
        t0 = time;
        step(dt);
      } else {
        t0 = 0;
      }
      draw(time);
      raf(frame);
    }

    var CODES = { 37: "ArrowLeft", 38: "ArrowUp", 39: "ArrowRight", 40: "ArrowDown", 65: "KeyA", 68: "KeyD", 83: "KeyS", 87: "KeyW" };
    function code(e) { return e.code || CODES[e.keyCode] || ""; }

    window.addEventListener("keydown", function (e) {
      var c = code(e);
      if (c === "F5" || c === "F9" || e.keyCode === 116 || e.keyCode === 120) return; // the launcher's keys
      if (CODES[e.keyCode] || /^Arrow|^Key[WASD]$/.test(c)) {
        keys[c] = true;
        if (state === "ready") play();
        e.preventDefault();
      } else if (c === "Space" || c === "Escape" || e.keyCode === 32 || e.keyCode === 27) {
        if (state === "playing") pause(); else if (state === "paused" || state === "ready") play();
        e.preventDefault();
      } else if (c === "Enter" || c === "KeyR" || e.keyCode === 13 || e.keyCode === 82) {
        if (state !== "playing") { if (state === "paused") state = "over"; play(); }
        e.preventDefault();
      }
    });
    window.addEventListener("keyup", function (e) { keys[code(e)] = false; });
    window.addEventListener("blur", function () { keys = {}; pointer.down = false; pause(); });

    function pointAt(e) {
      var t = e.touches && e.touches[0] ? e.touches[0] : e;
      pointer.x = t.clientX; pointer.y = t.clientY;
    }
    canvas.addEventListener("mousedown", function (e) { pointAt(e); pointer.down = true; });
    window.addEventListener("mousemove", function (e) { pointAt(e); });
    window.addEventListener("mouseup", function () { pointer.down = false; });
    canvas.addEventListener("touchstart", function (e) { pointAt(e); pointer.down = true; e.preventDefault(); });
    canvas.addEventListener("touchmove", function (e) { pointAt(e); e.preventDefault(); });
    canvas.addEventListener("touchend", function () { pointer.down = false; });
    if (hud.overlay) {
      hud.overlay.addEventListener("mousedown", function (e) {
        pointAt(e);
        play();
        e.preventDefault();
      });
    }
    document.addEventListener("contextmenu", function (e) { e.preventDefault(); });
    window.addEventListener("resize", resize);

    state = "ready";
    resize();
    reset();
    updateHud();
    showOverlay(config.headline || name, config.intro ||
      "收集发光的符文，躲开游荡的暗影。方向键 / WASD 移动，按住鼠标引路。按任意方向键或点击开始");
    raf(frame);
  }

  window.QuorvelGame = { start: start };
  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", start);
  } else {
    start();
  }
})();
