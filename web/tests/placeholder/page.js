// The placeholder page's script: shows that it ran.
document.getElementById('status').textContent = 'The page ran its script.';
